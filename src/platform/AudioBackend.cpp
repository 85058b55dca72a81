/*
 * Silent back end loads: a file that opens for reading gets the next counter handle, samples and
 * streams alike, and one that does not gets 0.
 */
#include "platform/AudioBackend.h"

#include <cstdio>

AudioBackend::Handle SilentAudioBackend::Load(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    std::fclose(file);
    Handle handle = next_++;
    if (next_ == 0) next_ = 1;  // 0 means "not loaded"
    return handle;
}

AudioBackend::Handle SilentAudioBackend::LoadSample(const std::string& path) { return Load(path); }

AudioBackend::Handle SilentAudioBackend::LoadStream(const std::string& path) { return Load(path); }
