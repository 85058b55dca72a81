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
# and PALETTE payloads) with clang's libFuzzer, on a copy of the seeds so the
# corpus in the build stays small. Any crash or sanitizer report fails the
# script; its reproducer is kept in build-fuzz/artifacts/.
cmake -S tools/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j"$(nproc)"
mkdir -p build-fuzz/artifacts
# In memory when possible: the fuzzers write every input to a scratch file
# under TMPDIR.
fuzz_work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$fuzz_work"' EXIT
for fuzzer in lump_file image_payload palette_payload; do
  corpus=${fuzzer%%_*}
  cp -r "build-fuzz/corpus/$corpus" "$fuzz_work/$corpus"
  # close_fd_mask=2 silences the readers' messages about damaged input;
  # libFuzzer and the sanitizers still report on their own descriptor.
  TMPDIR="$fuzz_work" "build-fuzz/fuzz_$fuzzer" -max_total_time=20 -close_fd_mask=2 -print_final_stats=1 \
    -artifact_prefix="$PWD/build-fuzz/artifacts/$fuzzer-" "$fuzz_work/$corpus"
done
