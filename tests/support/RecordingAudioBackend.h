#pragma once
// An audio back end that plays nothing and writes down every call it gets,
// one line per call, so tests can compare what the audio manager asked for
// with what it should have asked for. Update calls are only counted: they
// come once a tick and would drown the log.

#include "platform/AudioBackend.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

class RecordingAudioBackend final : public AudioBackend {
public:
    // Loads of paths in this set fail.
    std::set<std::string> failingPaths;
    bool startSucceeds = true;
    int errorCode = 0;
    // SetLoop answers this.
    bool loopSucceeds = true;

    std::vector<std::string> calls;
    int updates = 0;
    // Also receives every call, and outlives the back end (which goes with
    // the manager that owns it).
    std::vector<std::string>* mirror = nullptr;

    bool Start() override {
        Log("Start");
        return startSucceeds;
    }
    int ErrorCode() const override { return errorCode; }
    Handle LoadSample(const std::string& path) override { return Load("LoadSample", path); }
    Handle LoadStream(const std::string& path) override { return Load("LoadStream", path); }
    void Free(Handle handle) override { Log("Free %u", handle); }
    bool PlaySample(Handle sample, float volume) override {
        Log("PlaySample %u %.3f", sample, volume);
        return true;
    }
    void PlayStream(Handle stream, float volume) override { Log("PlayStream %u %.3f", stream, volume); }
    void SetVolume(Handle handle, float volume) override { Log("SetVolume %u %.3f", handle, volume); }
    void FadeOut(Handle stream, int frames) override { Log("FadeOut %u %d", stream, frames); }
    void Stop(Handle stream) override { Log("Stop %u", stream); }
    bool SetLoop(Handle stream, double start, double end) override {
        Log("SetLoop %u %.2f %.2f", stream, start, end);
        return loopSucceeds;
    }
    void Update() override { ++updates; }

    // The calls logged so far, then forgets them.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

private:
    template <class... Args>
    void Log(const char* format, Args... args) {
        char line[256];
        std::snprintf(line, sizeof(line), format, args...);
        Log(static_cast<const char*>(line));
    }
    void Log(const char* text) {
        calls.emplace_back(text);
        if (mirror) mirror->emplace_back(text);
    }

    Handle Load(const char* what, const std::string& path) {
        Handle handle = failingPaths.count(path) ? 0 : next_++;
        Log("%s %s -> %u", what, path.c_str(), handle);
        return handle;
    }

    Handle next_ = 1;
};
