/*
 * Turns a text palette table into a PALETTE body. The loop reads base colours, then named swap
 * sets, each followed by its colour lines, checking order, names and values line by line. The body
 * is a type field, a uint32 base count, the base RGB bytes, a uint32 set count, then each set as a
 * length-byte name followed by its RGB bytes. A set's colour count is checked when the next set
 * starts and again after the last line.
 */
#include "PaletteLump.h"

#include <charconv>
#include <cstdint>
#include <set>
#include <sstream>
#include <vector>

namespace {

// The engine reads swap-set names into 64-byte buffers.
constexpr size_t kMaxSetName = 63;

// The whole word must be a plain decimal from 0 to 255. from_chars accepts no sign and no spaces,
// so "-1", "+5", "12a" and "256" are all refused.
bool ParseChannel(const std::string& word, uint8_t& out) {
    unsigned v = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, v);
    if (ec != std::errc() || p != end || v > 255) return false;
    out = static_cast<uint8_t>(v);
    return true;
}

// One swap set as it is read. `line` is where its "set" word stood, so a wrong colour count is
// reported there rather than at the line that exposed it.
struct SwapSet {
    std::string name;
    int line = 0;
    std::vector<uint8_t> rgb;
};

}  // namespace

bool BuildPaletteBody(const std::string& path, const std::string& text, Bytes& body,
                      std::string& error) {
    std::vector<uint8_t> base;
    std::vector<SwapSet> sets;
    std::set<std::string> setNames;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Builds "PATH:LINE: what" and always returns false, so every caller can simply return its
    // result.
    auto fail = [&](int line, const std::string& what) {
        error = path + ":" + std::to_string(line) + ": " + what;
        return false;
    };
    // Needs exactly three words after `from`: "base 1 2 3" is read from word 1, and a bare "1 2 3"
    // from word 0.
    auto readColour = [&](const std::vector<std::string>& w, size_t from, std::vector<uint8_t>& to) {
        if (w.size() != from + 3) return fail(lineNo, "expected three numbers R G B");
        for (size_t k = 0; k < 3; ++k) {
            uint8_t c = 0;
            if (!ParseChannel(w[from + k], c)) return fail(lineNo, "bad colour value '" + w[from + k] + "'");
            to.push_back(c);
        }
        return true;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        const auto hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (w[0] == "base") {
            if (!sets.empty()) return fail(lineNo, "base colours must come before the first set");
            if (!readColour(w, 1, base)) return false;
        } else if (w[0] == "set") {
            if (w.size() != 2) return fail(lineNo, "expected: set NAME");
            if (w[1].size() > kMaxSetName) return fail(lineNo, "set name longer than 63 bytes");
            if (!setNames.insert(w[1]).second) return fail(lineNo, "duplicate set '" + w[1] + "'");
            // The previous set is complete once a new "set" line appears. Example: 4 base colours
            // (12 bytes) and a set "Fire" holding 3 colours fail with "set 'Fire' has 3 colours,
            // not 4", reported at Fire's own line.
            if (!sets.empty() && sets.back().rgb.size() != base.size())
                return fail(sets.back().line, "set '" + sets.back().name + "' has " +
                                                  std::to_string(sets.back().rgb.size() / 3) + " colours, not " +
                                                  std::to_string(base.size() / 3));
            sets.push_back({w[1], lineNo, {}});
        } else {
            if (sets.empty()) return fail(lineNo, "a colour line needs a 'set' before it");
            if (!readColour(w, 0, sets.back().rgb)) return false;
        }
    }
    // `lineNo` now holds the file's last line, which names where the table ended without a base
    // colour.
    if (base.empty()) return fail(lineNo, "no base colours");
    if (!sets.empty() && sets.back().rgb.size() != base.size())
        return fail(sets.back().line, "set '" + sets.back().name + "' has " +
                                          std::to_string(sets.back().rgb.size() / 3) + " colours, not " +
                                          std::to_string(base.size() / 3));

    PutTypeField(body, "PALETTE");
    // Counts are in colours, not bytes, so 12 base bytes are written as 4.
    PutU32(body, static_cast<uint32_t>(base.size() / 3));
    body.insert(body.end(), base.begin(), base.end());
    PutU32(body, static_cast<uint32_t>(sets.size()));
    for (const SwapSet& s : sets) {
        // A set name is at most 63 bytes, so its length always fits this byte.
        PutU8(body, static_cast<uint8_t>(s.name.size()));
        body.insert(body.end(), s.name.begin(), s.name.end());
        body.insert(body.end(), s.rgb.begin(), s.rgb.end());
    }
    return true;
}
