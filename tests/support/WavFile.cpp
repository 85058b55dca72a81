/*
 * Writes mono 16-bit test tones as WAV files and reads captured WAV audio back as one mono float
 * track. ReadCapture fills a Capture, whose rate and samples all the measures then read. The
 * measures work over stretches of time: RMS loudness, its highest and lowest value over windows,
 * the level at one frequency, and where loud bursts begin. OpenAlCaptureConfig makes the OpenAL
 * settings that write such a capture file.
 */
#include "support/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// WAV stores its fields little-endian, low byte first.
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

uint32_t Get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    // Built from the highest byte down, so the bytes 01 00 00 00 read as 1.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

uint16_t Get16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

}  // namespace

bool WriteToneWav(const std::string& path, const std::vector<ToneSegment>& segments, int rate) {
    std::string data;
    for (const ToneSegment& seg : segments) {
        // Each segment lasts round(seconds × rate) frames and restarts its phase at 0; a frequency
        // of 0 or below writes silence. For example, 0.5 s at 44100 is 22050 frames.
        const long frames = std::lround(seg.seconds * rate);
        for (long i = 0; i < frames; ++i) {
            double v = seg.frequency > 0 ? seg.amplitude * std::sin(2.0 * M_PI * seg.frequency * i / rate) : 0.0;
            // Amplitude is a fraction of full scale (1.0 becomes 32767), stored as two's
            // complement through the int16 cast.
            Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0))));
        }
    }
    std::string file = "RIFF";
    // The RIFF size counts everything after this field: the 36 header bytes written below, plus
    // the samples.
    Put32(file, static_cast<uint32_t>(36 + data.size()));
    file += "WAVEfmt ";
    Put32(file, 16);
    Put16(file, 1);  // PCM
    Put16(file, 1);  // mono
    Put32(file, static_cast<uint32_t>(rate));
    // The byte rate is rate × 2, since each mono 16-bit frame takes 2 bytes; block align 2 and 16
    // bits per sample follow.
    Put32(file, static_cast<uint32_t>(rate * 2));
    Put16(file, 2);
    Put16(file, 16);
    file += "data";
    Put32(file, static_cast<uint32_t>(data.size()));
    file += data;
    std::ofstream out(path, std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

bool ReadCapture(const std::string& path, Capture* capture, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Anything shorter than 12 bytes is rejected, a file that cannot be opened included.
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) {
        *error = "not a WAV file (" + std::to_string(s.size()) + " bytes): " + path;
        return false;
    }
    int channels = 0, bits = 0;
    bool isFloat = false;
    size_t at = 12;
    // Walks the chunks by their 8-byte headers and skips every chunk but fmt and data; the format
    // check at data uses whatever fmt came before it.
    while (at + 8 <= s.size()) {
        std::string id = s.substr(at, 4);
        uint32_t size = Get32(s, at + 4);
        size_t body = at + 8;
        if (id == "fmt " && body + 16 <= s.size()) {
            uint16_t tag = Get16(s, body);
            channels = Get16(s, body + 2);
            capture->rate = static_cast<int>(Get32(s, body + 4));
            bits = Get16(s, body + 14);
            // WAVE_FORMAT_EXTENSIBLE keeps the real tag in its sub-format.
            if (tag == 0xFFFE && body + 26 <= s.size()) tag = Get16(s, body + 24);
            isFloat = tag == 3;
        } else if (id == "data") {
            // A data size of 0 or 0xFFFFFFFF, or one that runs past the file, is read as running
            // to the end of the file; a trailing partial frame is dropped.
            size_t end = (size == 0 || size == 0xFFFFFFFFu || body + size > s.size()) ? s.size() : body + size;
            // Only 16-bit integer and 32-bit float samples are read.
            if (channels <= 0 || !((bits == 16 && !isFloat) || (bits == 32 && isFloat))) {
                *error = "unsupported capture format: " + std::to_string(bits) + " bits, " +
                         std::to_string(channels) + " channels";
                return false;
            }
            // For example, 16-bit stereo makes 4 bytes per frame.
            const size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
            capture->samples.clear();
            for (size_t f = body; f + frameBytes <= end; f += frameBytes) {
                double sum = 0.0;
                for (int c = 0; c < channels; ++c) {
                    size_t p = f + static_cast<size_t>(c) * (bits / 8);
                    if (isFloat) {
                        uint32_t raw = Get32(s, p);
                        float v;
                        std::memcpy(&v, &raw, sizeof v);
                        sum += v;
                    } else {
                        sum += static_cast<int16_t>(Get16(s, p)) / 32768.0;
                    }
                }
                // The channels are averaged into one sample; int16 values are divided by 32768,
                // which puts them in [-1, 1).
                capture->samples.push_back(static_cast<float>(sum / channels));
            }
            return true;
        }
        // Chunk bodies are padded to an even length, so an odd size skips one more byte.
        at = body + size + (size & 1);
    }
    *error = "no data chunk in " + path;
    return false;
}

double Capture::Rms(double from, double to) const {
    // Seconds become sample indexes by truncation and are clamped to the samples held; an empty or
    // reversed stretch gives 0.
    size_t a = static_cast<size_t>(std::max(0.0, from) * rate);
    size_t b = std::min(samples.size(), static_cast<size_t>(std::max(0.0, to) * rate));
    if (b <= a) return 0.0;
    double sum = 0.0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}

double Capture::MaxRms(double from, double to, double window) const {
    double best = 0.0;
    // Only whole windows starting at `from` are measured; the 1e-9 lets a last window that ends
    // exactly at `to` count despite rounding in t.
    for (double t = from; t + window <= to + 1e-9; t += window) best = std::max(best, Rms(t, t + window));
    return best;
}

double Capture::MinRms(double from, double to, double window) const {
    double least = 1e9;
    for (double t = from; t + window <= to + 1e-9; t += window) least = std::min(least, Rms(t, t + window));
    // When no whole window fits, the result is 0.
    return least == 1e9 ? 0.0 : least;
}

double Capture::ToneLevel(double frequency, double from, double to) const {
    size_t a = static_cast<size_t>(std::max(0.0, from) * rate);
    size_t b = std::min(samples.size(), static_cast<size_t>(std::max(0.0, to) * rate));
    if (b <= a || rate == 0) return 0.0;
    // A single-bin Goertzel filter at `frequency`. For example, at 1000 Hz and 44100 Hz the step w
    // is about 0.1425 radians per sample.
    const double w = 2.0 * M_PI * frequency / rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = a; i < b; ++i) {
        double s0 = samples[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // `power` is the squared magnitude over the stretch, and 2·sqrt(power)/N turns it into the
    // sine's amplitude, so a pure tone of amplitude 0.5 reads about 0.5.
    return 2.0 * std::sqrt(std::max(0.0, power)) / static_cast<double>(b - a);
}

std::vector<double> Capture::BurstStarts(double threshold, double window, double minGap) const {
    std::vector<double> starts;
    // Starting lastLoud far in the past makes the first loud window always a start.
    double lastLoud = -1e9;
    for (double t = 0.0; t + window <= Seconds(); t += window) {
        if (Rms(t, t + window) < threshold) continue;
        // t - lastLoud is measured between window starts, hence the added window. With window 0.01
        // and minGap 0.1, loud windows at 0.0 and 0.2 give two starts, while 0.0 and 0.05 give
        // one.
        if (t - lastLoud > minGap + window) starts.push_back(t);
        lastLoud = t;
    }
    return starts;
}

// An OpenAL configuration that sends the mixed output to the wave driver, writing it to `wavPath`
// in a format ReadCapture accepts.
std::string OpenAlCaptureConfig(const std::string& wavPath) {
    // 16-bit stereo at the mixer's own rate keeps the file simple to read.
    return "[general]\n"
           "drivers = wave\n"
           "sample-type = int16\n"
           "channels = stereo\n"
           "frequency = 44100\n"
           "[wave]\n"
           "file = " + wavPath + "\n";
}
