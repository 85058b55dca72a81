#pragma once
// The engine's readers take a path, not a buffer, so each input is written
// to one scratch file per process and opened from there. The file goes to
// $TMPDIR when set (scripts/test.sh points it at a folder it removes, since
// libFuzzer ends the process without running destructors), else to
// /dev/shm to keep the writes in memory, else /tmp.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "resource/FileReader.h"

inline const std::string& ScratchPath() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        const char* dir = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/ironvale-fuzz-" + std::to_string(getpid()) + ".bin";
    }();
    return path;
}

// Writes the input to the scratch file; false when it cannot (then the
// input is skipped, which is not a finding).
inline bool WriteScratch(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(ScratchPath().c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}
