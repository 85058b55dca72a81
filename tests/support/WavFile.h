#pragma once
// Test sounds and captured output: writes 16-bit PCM WAV files of tones and
// silence, and reads back the WAV file that OpenAL's software output writes
// when told to (see AudioCapture below), to measure how loud it was when.

#include <string>
#include <vector>

// One piece of a test sound: a sine tone (frequency 0: silence).
struct ToneSegment {
    double seconds;
    double frequency;
    double amplitude;  // 0..1 of full scale
};

// Mono 16-bit PCM at `rate` Hz; false when the file cannot be written.
bool WriteToneWav(const std::string& path, const std::vector<ToneSegment>& segments, int rate = 44100);

// A decoded capture, folded to mono, samples in -1..1.
struct Capture {
    int rate = 0;
    std::vector<float> samples;

    double Seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0.0; }
    // Root mean square over [from, to) seconds (0 for an empty range).
    double Rms(double from, double to) const;
    // The loudest and the quietest window of `window` seconds in [from, to).
    double MaxRms(double from, double to, double window = 0.02) const;
    double MinRms(double from, double to, double window = 0.02) const;
    // Amplitude of the `frequency` component over [from, to) (Goertzel):
    // a full-scale sine there gives about 1.
    double ToneLevel(double frequency, double from, double to) const;
    // Start times of the stretches louder than `threshold` (RMS over
    // `window`), each at least `minGap` seconds after the previous one ended.
    std::vector<double> BurstStarts(double threshold, double window = 0.02, double minGap = 0.1) const;
};

// Reads 16-bit integer or 32-bit float PCM. A data chunk whose size was
// never filled in (the writer was killed) is read to the end of the file.
bool ReadCapture(const std::string& path, Capture* capture, std::string* error);

// Where OpenAL writes its mix: a configuration file selecting its "wave"
// output into `wavPath`, for the ALSOFT_CONF variable.
std::string OpenAlCaptureConfig(const std::string& wavPath);
