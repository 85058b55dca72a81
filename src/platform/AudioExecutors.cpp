/*
 * Runs the sound executors through the global audio manager, doing nothing before it exists; a
 * nonzero frame count fades the music, 0 stops it.
 */
#include "platform/AudioExecutors.h"

#include "core/GlobalState.h"
#include "platform/AudioManager.h"

void AudioExec_PlaySound::Execute() {
    if (AudioManager* audio = GetAudioManager()) audio->PlaySound(soundName.c_str());
}

void AudioExec_StopMusic::Execute() {
    AudioManager* audio = GetAudioManager();
    if (!audio) return;
    if (frames != 0) {
        audio->FadeMusic(frames);
    } else {
        audio->StopMusic();
    }
}
