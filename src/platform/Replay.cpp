/*
 * Turns the input of a session into text lines and back, and runs the recorder and player that use
 * them. The recorder gathers events in `pending_` through AddInput and, on each WriteTick, formats
 * them into one flushed line per tick after a header written by Open; Close appends the end line.
 * The player reads the whole file into `text_` and checks the three header lines in OpenText. Each
 * later InputsForTick call takes the next line through `cursor_`, so ticks must be asked for in
 * order. Both directions share the `kEventWords` table and the `Pieces` splitter.
 */
#include "platform/Replay.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr const char* kMagic = "IVREPLAY";
// OpenText rejects any other version with a message of its own.
constexpr int kVersion = 1;
// Far beyond any real session (an hour of hectic input is a few MiB); a
// larger file is not a replay this program wrote.
constexpr long kMaxFileBytes = 256L * 1024 * 1024;

// The pieces of a text between separators, one at a time, as splitting it
// at every separator would give them (an empty piece between two
// separators, and after a last one), without building them all first: a
// damaged line can be hundreds of megabytes of separators.
class Pieces {
public:
    // The text is held by reference, so it must outlive the Pieces object.
    Pieces(const std::string& text, char separator) : text_(text), separator_(separator) {}
    // For "a,,b," with ',' the calls give "a", "", "b", "", then false; an empty text gives one
    // empty piece.
    bool Next(std::string& piece) {
        if (done_) return false;
        const size_t end = text_.find(separator_, start_);
        piece.assign(text_, start_, end == std::string::npos ? std::string::npos : end - start_);
        if (end == std::string::npos) done_ = true;
        else start_ = end + 1;
        return true;
    }

private:
    const std::string& text_;
    char separator_;
    size_t start_ = 0;
    bool done_ = false;
};

// The first `limit` pieces at most: a header line of n words is read with
// a limit of n + 1, so that one word too many shows.
std::vector<std::string> Split(const std::string& text, char separator, size_t limit) {
    std::vector<std::string> parts;
    Pieces pieces(text, separator);
    std::string piece;
    while (parts.size() < limit && pieces.Next(piece)) parts.push_back(piece);
    return parts;
}

// A whole decimal number in [low, high]; nothing else in the text.
bool ParseInteger(const std::string& text, long long low, long long high, long long& out) {
    // A long long has at most 19 digits plus a sign, so longer text cannot be in range.
    if (text.empty() || text.size() > 20) return false;
    const char* begin = text.c_str();
    // strtoll would skip leading spaces and accept '+', so the first character is checked here to
    // keep the form strict.
    if (!(std::isdigit(static_cast<unsigned char>(begin[0])) || begin[0] == '-')) return false;
    // Cleared so that an ERANGE from this call alone shows.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(begin, &end, 10);
    // Trailing characters fail the parse, so "12x" or "12 " is rejected, as is a value out of
    // [low, high].
    if (errno != 0 || end == begin || *end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

bool ParseInt32(const std::string& text, int32_t& out) {
    long long v = 0;
    if (!ParseInteger(text, INT32_MIN, INT32_MAX, v)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool ParseUInt32(const std::string& text, uint32_t& out) {
    long long v = 0;
    // UINT32_MAX fits in a long long, so the shared range check covers the whole unsigned range.
    if (!ParseInteger(text, 0, UINT32_MAX, v)) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

bool ParseFiniteFloat(const std::string& text, float& out) {
    if (text.empty() || text.size() > 40) return false;
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // An overflow sets errno and "inf" or "nan" fail isfinite, so only finite values are accepted.
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(value)) return false;
    out = value;
    return true;
}

std::string FormatFloat(float value) {
    // Nine significant digits read back as the same float.
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
    return buffer;
}

// --- Lists.

std::string FormatKeys(const ALLEGRO_KEYBOARD_STATE& state) {
    // Codes come out in ascending order, e.g. keys 1 and 26 down give "1,26"; no keys gives "-".
    std::string out;
    for (int32_t key = 0; key < ALLEGRO_KEY_MAX; ++key) {
        if (!KeyInState(state, key)) continue;
        if (!out.empty()) out += ',';
        out += std::to_string(key);
    }
    return out.empty() ? "-" : out;
}

bool ParseKeys(const std::string& text, ALLEGRO_KEYBOARD_STATE& state) {
    // Cleared first, so only the listed keys are down; a repeated code just sets the same key
    // again.
    state = ALLEGRO_KEYBOARD_STATE{};
    if (text == "-") return true;
    Pieces items(text, ',');
    for (std::string item; items.Next(item);) {
        long long key = 0;
        // Each code must be a valid key index, 0 to ALLEGRO_KEY_MAX - 1.
        if (!ParseInteger(item, 0, ALLEGRO_KEY_MAX - 1, key)) return false;
        SetKeyInState(state, static_cast<int32_t>(key), true);
    }
    return true;
}

std::string FormatJoyButtons(const ALLEGRO_JOYSTICK_STATE& state) {
    std::string out;
    for (int i = 0; i < _AL_MAX_JOYSTICK_BUTTONS; ++i) {
        // Only nonzero buttons are written; the reader leaves unlisted ones at the zero that
        // ParseEvent resets them to.
        if (state.button[i] == 0) continue;
        if (!out.empty()) out += ',';
        out += std::to_string(i) + "=" + std::to_string(state.button[i]);
    }
    return out.empty() ? "-" : out;
}

std::string FormatJoyAxes(const ALLEGRO_JOYSTICK_STATE& state) {
    std::string out;
    for (int s = 0; s < _AL_MAX_JOYSTICK_STICKS; ++s) {
        for (int a = 0; a < _AL_MAX_JOYSTICK_AXES; ++a) {
            const float value = state.stick[s].axis[a];
            // Zero axes are skipped for the same reason as zero buttons.
            if (value == 0.0f) continue;
            if (!out.empty()) out += ',';
            out += std::to_string(s) + "." + std::to_string(a) + "=" + FormatFloat(value);
        }
    }
    return out.empty() ? "-" : out;
}

bool ParseJoyButtons(const std::string& text, ALLEGRO_JOYSTICK_STATE& state) {
    // The state is not cleared here; it relies on ParseEvent having reset the whole record.
    if (text == "-") return true;
    Pieces items(text, ',');
    for (std::string item; items.Next(item);) {
        const size_t eq = item.find('=');
        if (eq == std::string::npos) return false;
        long long index = 0;
        int32_t value = 0;
        // "3=1" sets button 3 to 1; "3=1=2" fails because "1=2" is not a number. A repeated index
        // keeps the last value.
        if (!ParseInteger(item.substr(0, eq), 0, _AL_MAX_JOYSTICK_BUTTONS - 1, index)) return false;
        if (!ParseInt32(item.substr(eq + 1), value)) return false;
        state.button[index] = value;
    }
    return true;
}

bool ParseJoyAxes(const std::string& text, ALLEGRO_JOYSTICK_STATE& state) {
    if (text == "-") return true;
    Pieces items(text, ',');
    for (std::string item; items.Next(item);) {
        const size_t eq = item.find('=');
        if (eq == std::string::npos) return false;
        const std::string where = item.substr(0, eq);
        const size_t dot = where.find('.');
        if (dot == std::string::npos) return false;
        long long stick = 0, axis = 0;
        float value = 0.0f;
        // "0.1=-0.5" sets axis 1 of stick 0; both indices are range-checked before use.
        if (!ParseInteger(where.substr(0, dot), 0, _AL_MAX_JOYSTICK_STICKS - 1, stick)) return false;
        if (!ParseInteger(where.substr(dot + 1), 0, _AL_MAX_JOYSTICK_AXES - 1, axis)) return false;
        if (!ParseFiniteFloat(item.substr(eq + 1), value)) return false;
        state.stick[stick].axis[axis] = value;
    }
    return true;
}

// `fields` is how many words follow the event word; ParseReplayTick reads that many into a
// three-slot array, so no entry may exceed 3.
struct EventWord {
    const char* word;
    InputRecord::Kind kind;
    int fields;  // after the word
};

// Each kind and each word appears once, so the two FindWord lookups map one to one.
constexpr EventWord kEventWords[] = {
    {"kd", InputRecord::Kind::KeyDown, 2},   {"ku", InputRecord::Kind::KeyUp, 1},
    {"mm", InputRecord::Kind::MouseMove, 3}, {"md", InputRecord::Kind::MouseDown, 2},
    {"mu", InputRecord::Kind::MouseUp, 2},   {"ja", InputRecord::Kind::JoyAxis, 3},
    {"jd", InputRecord::Kind::JoyDown, 3},   {"ju", InputRecord::Kind::JoyUp, 3},
};

const EventWord* FindWord(InputRecord::Kind kind) {
    for (const EventWord& w : kEventWords)
        if (w.kind == kind) return &w;
    return nullptr;
}

const EventWord* FindWord(const std::string& word) {
    for (const EventWord& w : kEventWords)
        if (word == w.word) return &w;
    return nullptr;
}

// The fields of one event after its word.
bool ParseEvent(const EventWord& w, const std::string* f, InputRecord& r) {
    // Reset so that fields an event does not carry read as the defaults, and the joystick lists
    // start from zero.
    r = InputRecord{};
    r.kind = w.kind;
    switch (w.kind) {
        case InputRecord::Kind::KeyDown:
            return ParseInt32(f[0], r.code) && ParseKeys(f[1], r.keyboard);
        case InputRecord::Kind::KeyUp:
            return ParseKeys(f[0], r.keyboard);
        case InputRecord::Kind::MouseMove:
            return ParseInt32(f[0], r.x) && ParseInt32(f[1], r.y) && ParseInt32(f[2], r.z);
        case InputRecord::Kind::MouseDown:
        case InputRecord::Kind::MouseUp: {
            uint32_t mask = 0;
            if (!ParseInt32(f[0], r.code) || !ParseUInt32(f[1], mask)) return false;
            // The mask is read as unsigned and stored as int; FormatReplayTick casts back to
            // uint32_t, so a mask with bit 31 set round-trips.
            r.mouse.buttons = static_cast<int>(mask);
            return true;
        }
        case InputRecord::Kind::JoyAxis:
        case InputRecord::Kind::JoyDown:
        case InputRecord::Kind::JoyUp:
            return ParseInt32(f[0], r.code) && ParseJoyButtons(f[1], r.joystick) && ParseJoyAxes(f[2], r.joystick);
    }
    // Reached only for a kind value outside the enum.
    return false;
}

void Report(const std::string& name, uint32_t tick, const std::string& why) {
    std::fprintf(stderr, "Replay %s stops before tick %u: %s. The game goes on with no input.\n", name.c_str(), tick,
                 why.c_str());
}

}  // namespace

// Appends each part after a space. (Building `" " + text` temporaries here
// trips a false -Wrestrict warning in g++ 12 at -O2.)
template <class... Parts>
void AppendWords(std::string& line, const Parts&... parts) {
    ((line += ' ', line += parts), ...);
}

std::string FormatReplayTick(uint32_t tick, const std::vector<InputRecord>& inputs) {
    // For tick 7 with a key down of code 26 while key 26 is down, the line becomes "7 kd 26 26".
    std::string line = std::to_string(tick);
    for (const InputRecord& r : inputs) {
        const EventWord* w = FindWord(r.kind);
        // A kind not in the table writes nothing at all for that event.
        if (!w) continue;
        line += ' ';
        line += w->word;
        switch (r.kind) {
            case InputRecord::Kind::KeyDown:
                AppendWords(line, std::to_string(r.code), FormatKeys(r.keyboard));
                break;
            case InputRecord::Kind::KeyUp:
                AppendWords(line, FormatKeys(r.keyboard));
                break;
            case InputRecord::Kind::MouseMove:
                AppendWords(line, std::to_string(r.x), std::to_string(r.y), std::to_string(r.z));
                break;
            case InputRecord::Kind::MouseDown:
            case InputRecord::Kind::MouseUp:
                AppendWords(line, std::to_string(r.code), std::to_string(static_cast<uint32_t>(r.mouse.buttons)));
                break;
            case InputRecord::Kind::JoyAxis:
            case InputRecord::Kind::JoyDown:
            case InputRecord::Kind::JoyUp:
                AppendWords(line, std::to_string(r.code), FormatJoyButtons(r.joystick), FormatJoyAxes(r.joystick));
                break;
        }
    }
    return line;
}

bool ParseReplayTick(const std::string& line, uint32_t& tick, std::vector<InputRecord>& inputs, std::string& why) {
    inputs.clear();
    Pieces words(line, ' ');
    std::string word;
    // The first call always yields a piece, so an empty line gives an empty word that fails as a
    // tick number.
    words.Next(word);
    // Tick 0 is refused because tick lines count from 1.
    if (!ParseUInt32(word, tick) || tick == 0) {
        why = '"';
        // Only 24 characters are quoted, so a huge damaged word gives a short message.
        why += word.substr(0, 24);
        why += "\" is not a tick number";
        return false;
    }
    // Reused for every event; the table's largest field count is 3.
    std::string fields[3];
    while (words.Next(word)) {
        // A doubled or trailing space yields an empty word, reported as the unknown event "".
        const EventWord* w = FindWord(word);
        if (!w) {
            why = "unknown event \"" + word.substr(0, 24) + "\"";
            return false;
        }
        // Counted before anything is kept: each event is a full device
        // record, and a line of millions of them would take gigabytes.
        if (inputs.size() >= kMaxReplayEventsPerTick) {
            why = "more than " + std::to_string(kMaxReplayEventsPerTick) + " events for one tick";
            return false;
        }
        for (int k = 0; k < w->fields; ++k) {
            if (!words.Next(fields[k])) {
                why = std::string("event \"") + w->word + "\" is missing fields";
                return false;
            }
        }
        InputRecord r;
        if (!ParseEvent(*w, fields, r)) {
            why = std::string("event \"") + w->word + "\" has a bad field";
            return false;
        }
        inputs.push_back(r);
    }
    return true;
}

// --- Recorder.

ReplayRecorder::~ReplayRecorder() {
    // A recorder destroyed without Close leaves a file without its end line, which the player
    // reports as ending early.
    if (file_) std::fclose(file_);
}

bool ReplayRecorder::Open(const std::string& path, uint32_t seed, const JoystickLayout& joystick) {
    // Reopening closes the previous file without writing its end line.
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        std::fprintf(stderr, "Cannot record to %s (%s); this run is not recorded.\n", path.c_str(), std::strerror(errno));
        return false;
    }
    path_ = path;
    pending_.clear();
    std::fprintf(file_, "%s %d\nseed %" PRIu32 "\n", kMagic, kVersion, seed);
    if (joystick.present) std::fprintf(file_, "joystick %" PRId32 " %" PRId32 "\n", joystick.buttons, joystick.sticks);
    else std::fprintf(file_, "joystick none\n");
    std::fflush(file_);
    return true;
}

// Of the run mm, mm, kd, kd, mm only the second mm is replaced into the first's place, leaving mm,
// kd, kd, mm.
void ReplayRecorder::AddInput(const InputRecord& input) {
    if (!file_) return;
    // Of a run of events of one kind only the last is kept: each carries
    // the whole state of its device and replaces what the one before it
    // set (a fast mouse sends dozens of moves a tick). Key downs stay, each
    // one types a character.
    if (!pending_.empty() && pending_.back().kind == input.kind && input.kind != InputRecord::Kind::KeyDown) {
        pending_.back() = input;
        return;
    }
    pending_.push_back(input);
}

void ReplayRecorder::WriteTick(uint32_t tick) {
    if (!file_) return;
    // A line the player would refuse is never written: beyond the limit the
    // last events are kept, as they leave the devices' final state.
    if (pending_.size() > kMaxReplayEventsPerTick) {
        std::fprintf(stderr, "Replay %s: tick %u had %zu input events; only the last %zu are recorded.\n",
                     path_.c_str(), tick, pending_.size(), kMaxReplayEventsPerTick);
        // With 70 pending events the first 6 are erased, keeping the last 64.
        pending_.erase(pending_.begin(), pending_.end() - static_cast<std::ptrdiff_t>(kMaxReplayEventsPerTick));
    }
    const std::string line = FormatReplayTick(tick, pending_);
    // Cleared so the next tick's line holds only events added after this call.
    pending_.clear();
    std::fprintf(file_, "%s\n", line.c_str());
    std::fflush(file_);
}

void ReplayRecorder::Close(uint32_t lastTick) {
    if (!file_) return;
    // The player accepts this line only if its number equals the last tick line it read, so
    // `lastTick` must be the last tick passed to WriteTick.
    std::fprintf(file_, "end %" PRIu32 "\n", lastTick);
    if (std::fclose(file_) != 0)
        std::fprintf(stderr, "Could not finish the replay %s (%s).\n", path_.c_str(), std::strerror(errno));
    // Nulled so a second Close or the destructor does nothing.
    file_ = nullptr;
}

// --- Player.

bool ReplayPlayer::Open(const std::string& path) {
    // Opened in binary so the text is kept byte for byte, including any "\r".
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        name_ = path;
        finished_ = true;
        // Tick 1 is named because no input has been given yet.
        Report(path, 1, std::string("cannot open the file (") + std::strerror(errno) + ")");
        return false;
    }
    std::string text;
    char buffer[65536];
    size_t got = 0;
    bool tooLarge = false;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        // Checked before appending, so a file of exactly kMaxFileBytes is accepted and a larger
        // one is never fully held.
        if (static_cast<long>(text.size() + got) > kMaxFileBytes) {
            tooLarge = true;
            break;
        }
        text.append(buffer, got);
    }
    // fread returns 0 both at end of file and on error; ferror tells them apart.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge || readError) {
        name_ = path;
        finished_ = true;
        Report(path, 1, tooLarge ? "the file is too large to be a replay" : "the file cannot be read");
        return false;
    }
    return OpenText(path, std::move(text));
}

// For the text "a\nb" the calls give "a" (complete), then "b" (not complete), then false; a final
// "\n" yields no extra empty line, since the cursor then equals the size.
bool ReplayPlayer::NextLine(std::string& line, bool& complete) {
    if (cursor_ >= text_.size()) return false;
    const size_t end = text_.find('\n', cursor_);
    complete = end != std::string::npos;
    line = text_.substr(cursor_, complete ? end - cursor_ : std::string::npos);
    cursor_ = complete ? end + 1 : text_.size();
    // Counts lines handed out, header included, for the line numbers in messages.
    ++lineNumber_;
    return true;
}

void ReplayPlayer::Stop(uint32_t tick, const std::string& why) {
    finished_ = true;
    // Cleared so that events a failing parse had already added are not handed to the caller.
    inputs_.clear();
    Report(name_, tick, why);
}

bool ReplayPlayer::OpenText(const std::string& name, std::string text) {
    // Every field is reset, so the same player can be opened again.
    name_ = name;
    text_ = std::move(text);
    cursor_ = 0;
    lineNumber_ = 0;
    lastTick_ = 0;
    headerOk_ = false;
    finished_ = false;
    joystick_ = JoystickLayout{};

    std::string line;
    bool complete = false;
    const bool haveMagic = NextLine(line, complete) && complete;
    // A limit of 4 is enough: a third or fourth word makes the size test fail without splitting
    // the rest of a long line.
    const std::vector<std::string> magic = Split(line, ' ', 4);
    long long version = 0;
    // The version is parsed here so that a well-formed but different number gets its own message
    // below.
    if (!haveMagic || magic.size() != 2 || magic[0] != kMagic || !ParseInteger(magic[1], 0, INT32_MAX, version)) {
        Stop(1, "line 1 is not \"IVREPLAY 1\" (not a replay file)");
        return false;
    }
    if (version != kVersion) {
        Stop(1, "format version " + std::to_string(version) + " is not supported (this program reads version 1)");
        return false;
    }

    const bool haveSeed = NextLine(line, complete) && complete;
    const std::vector<std::string> seed = Split(line, ' ', 4);
    if (!haveSeed || seed.size() != 2 || seed[0] != "seed" || !ParseUInt32(seed[1], seed_)) {
        Stop(1, "line 2 is not \"seed N\"");
        return false;
    }

    const bool haveJoystick = NextLine(line, complete) && complete;
    const std::vector<std::string> joy = Split(line, ' ', 4);
    long long buttons = 0, sticks = 0;
    // Counts may equal the maxima because they are counts, not indices.
    if (haveJoystick && joy.size() == 2 && joy[0] == "joystick" && joy[1] == "none") {
        joystick_ = JoystickLayout{};
    } else if (haveJoystick && joy.size() == 3 && joy[0] == "joystick" &&
               ParseInteger(joy[1], 0, _AL_MAX_JOYSTICK_BUTTONS, buttons) &&
               ParseInteger(joy[2], 0, _AL_MAX_JOYSTICK_STICKS, sticks)) {
        joystick_.present = true;
        joystick_.buttons = static_cast<int32_t>(buttons);
        joystick_.sticks = static_cast<int32_t>(sticks);
    } else {
        Stop(1, "line 3 is not \"joystick none\" or \"joystick BUTTONS STICKS\"");
        return false;
    }
    // Only reached when all three header lines are valid; `finished_` stays false, so ticks can be
    // read.
    headerOk_ = true;
    return true;
}

// Each call consumes one line; after "3 ku -" sets `lastTick_` to 3, the call for tick 4 reading
// "end 3" ends playback normally.
const std::vector<InputRecord>& ReplayPlayer::InputsForTick(uint32_t tick) {
    inputs_.clear();
    if (finished_) return inputs_;

    std::string line;
    bool complete = false;
    // Running out of lines without an end line means the file was cut.
    if (!NextLine(line, complete)) {
        Stop(tick, "the file ends after tick " + std::to_string(lastTick_) + " without its end line (cut off?)");
        return inputs_;
    }
    if (!complete) {
        Stop(tick, "line " + std::to_string(lineNumber_) + " is cut off (the file ends in the middle of it)");
        return inputs_;
    }
    const std::string where = "line " + std::to_string(lineNumber_);
    // A line "end" with no space is not taken as an end line and fails below as a tick number.
    if (line.compare(0, 4, "end ") == 0) {
        uint32_t end = 0;
        if (!ParseUInt32(line.substr(4), end) || end != lastTick_) {
            Stop(tick, where + " is damaged (an end line that does not match the last tick " + std::to_string(lastTick_) + ")");
            return inputs_;
        }
        // Nothing may follow the end line: a file with more is not one this
        // program wrote.
        if (cursor_ < text_.size()) {
            Stop(tick, "line " + std::to_string(lineNumber_ + 1) + " comes after the end line");
            return inputs_;
        }
        finished_ = true;
        std::fprintf(stderr, "Replay %s ended after tick %u; no more input.\n", name_.c_str(), lastTick_);
        return inputs_;
    }

    uint32_t lineTick = 0;
    std::string why;
    if (!ParseReplayTick(line, lineTick, inputs_, why)) {
        Stop(tick, where + " is damaged (" + why + ")");
        return inputs_;
    }
    // A skipped or repeated line shows here, e.g. asking for tick 5 and reading a line for tick 6.
    if (lineTick != tick) {
        Stop(tick, where + " is damaged (it is for tick " + std::to_string(lineTick) + ")");
        return inputs_;
    }
    // Remembered for the end line's check and for messages.
    lastTick_ = tick;
    return inputs_;
}
