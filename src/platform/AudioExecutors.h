#pragma once
// Executors for sound: transitions and GUI buttons play a sound or end the
// music when they run.

#include "core/RootExecutor.h"

#include <string>

class AudioExec_PlaySound : public RootExecutor {
public:
    explicit AudioExec_PlaySound(std::string soundName) : soundName(std::move(soundName)) {}
    void Execute() override;

    std::string soundName;
};

// Fades the music out over `frames` ticks, or stops it at once when 0.
class AudioExec_StopMusic : public RootExecutor {
public:
    explicit AudioExec_StopMusic(int frames) : frames(frames) {}
    void Execute() override;

    int frames;
};
