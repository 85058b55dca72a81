#!/usr/bin/env bash
# Installs what is needed, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (headless and under a
# private Xvfb that the tests start themselves).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIRONVALE_SANITIZE=ON
cmake --build build-test -j"$(nproc)"
ctest --test-dir build-test --output-on-failure -j"$(nproc)"

# A short fuzz run of the readers of untrusted files (lump directory, IMAGE
# and PALETTE payloads, the tiled and line-art level readers, and the reader
# of maps saved by the Tiled editor) with clang's libFuzzer, on a copy of the
# seeds so the corpus in the build stays small; about 20 s each. Each
# fuzzer's whole output goes to build-fuzz/logs/<fuzzer>.log and one line
# per fuzzer is printed from its final stats. Any crash or sanitizer report fails the script, after every
# fuzzer has run; its reproducer is kept in build-fuzz/artifacts/.
cmake -S tools/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j"$(nproc)"
mkdir -p build-fuzz/artifacts build-fuzz/logs
# In memory when possible: the fuzzers write every input to a scratch file
# under TMPDIR.
fuzz_work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$fuzz_work"' EXIT
fuzz_failed=0
echo
# Each fuzzer with its seed folder.
for entry in lump_file:lump image_payload:image palette_payload:palette level:level tiled_map:map; do
  fuzzer=${entry%%:*}
  corpus=${entry##*:}
  log="build-fuzz/logs/fuzz_$fuzzer.log"
  cp -r "build-fuzz/corpus/$corpus" "$fuzz_work/$corpus"
  # close_fd_mask=2 silences the readers' messages about damaged input;
  # libFuzzer and the sanitizers still report on their own descriptor.
  status=0
  started=$SECONDS
  TMPDIR="$fuzz_work" "build-fuzz/fuzz_$fuzzer" -max_total_time=20 -close_fd_mask=2 -print_final_stats=1 \
    -artifact_prefix="$PWD/build-fuzz/artifacts/$fuzzer-" "$fuzz_work/$corpus" >"$log" 2>&1 || status=$?
  # The stats come on a crash too; "Done ... second(s)" only after a clean
  # run, so a crashed run is timed here.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  seconds=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
  seconds=${seconds:-$((SECONDS - started))}
  # The last input written is the crash's (a slow input is written too,
  # without failing the run).
  artifact=$(sed -n 's/^.*Test unit written to //p' "$log" | tail -n 1)
  artifact=${artifact#"$PWD/"}
  if [[ $status -eq 0 ]] && ! grep -q -E '==[0-9]+== ?ERROR|: runtime error: ' "$log"; then
    echo "fuzz_$fuzzer: ${runs:-?} runs, $seconds s, crashes: 0"
  else
    fuzz_failed=1
    echo "fuzz_$fuzzer: ${runs:-?} runs, $seconds s, crashes: ${artifact:-no reproducer written (exit status $status)}"
    echo "  log: $log"
    if [[ -n $artifact ]]; then echo "  reproduce: build-fuzz/fuzz_$fuzzer $artifact"; fi
  fi
done
if [[ $fuzz_failed -ne 0 ]]; then
  echo "Fuzzing found a problem; the logs above tell what." >&2
  exit 1
fi
