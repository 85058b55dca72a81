/*
 * Builds PALETTE lump bodies from either a text table or a PNG strip. Both paths collect a list of
 * base colours and named swap sets, then hand them to WritePaletteBody. The text path reads 'base
 * R G B' lines, then 'set NAME' headers, each followed by bare 'R G B' lines, and checks that
 * every set has exactly as many colours as the base. The strip path loads the PNG, takes row 0 as
 * the base and each later row as a set named on the manifest line.
 */
#include "pack/PaletteLump.h"

#include <charconv>
#include <cstdint>
#include <set>
#include <sstream>
#include <vector>

#include "pack/ImageLump.h"

namespace {

// Accepts only a whole decimal number from 0 to 255; "256", "-1" and "0x10" fail.
bool ParseChannel(const std::string& word, uint8_t& out) {
    unsigned v = 0;
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, v);
    if (ec != std::errc() || p != end || v > 255) return false;
    out = static_cast<uint8_t>(v);
    return true;
}

// rgb holds three bytes per colour. line is the set header's line, so a colour-count mismatch
// points to where the set began.
struct SwapSet {
    std::string name;
    int line = 0;
    std::vector<uint8_t> rgb;
};

// After the type field comes the u32 base colour count, the base RGB bytes, the u32 set count,
// then for each set a length byte, the name and its RGB bytes. Sets carry no colour count of their
// own, which is why each one must match the base length.
void WritePaletteBody(const std::vector<uint8_t>& base, const std::vector<SwapSet>& sets, Bytes& body) {
    PutTypeField(body, "PALETTE");
    PutU32(body, static_cast<uint32_t>(base.size() / 3));
    body.insert(body.end(), base.begin(), base.end());
    PutU32(body, static_cast<uint32_t>(sets.size()));
    for (const SwapSet& s : sets) {
        PutU8(body, static_cast<uint8_t>(s.name.size()));
        body.insert(body.end(), s.name.begin(), s.name.end());
        body.insert(body.end(), s.rgb.begin(), s.rgb.end());
    }
}

}  // namespace

bool BuildPaletteBody(const std::string& path, const std::string& text, Bytes& body,
                      std::string& error) {
    std::vector<uint8_t> base;
    std::vector<SwapSet> sets;
    std::set<std::string> setNames;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](int line, const std::string& what) {
        error = path + ":" + std::to_string(line) + ": " + what;
        return false;
    };
    // Needs exactly three channel words after `from`, so 'base 1 2' and '1 2 3 4' both fail.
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
            // All base lines must come before the first set, because later base lines would change
            // the count that earlier sets were checked against.
            if (!sets.empty()) return fail(lineNo, "base colours must come before the first set");
            if (!readColour(w, 1, base)) return false;
        } else if (w[0] == "set") {
            if (w.size() != 2) return fail(lineNo, "expected: set NAME");
            if (w[1].size() > kMaxSwapSetName) return fail(lineNo, "set name longer than 63 bytes");
            if (!setNames.insert(w[1]).second) return fail(lineNo, "duplicate set '" + w[1] + "'");
            // A set is complete only when the next one starts, so its length is checked here; the
            // final set is checked after the loop.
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
    // A palette needs base colours, but no sets; with none it holds only the base.
    if (base.empty()) return fail(lineNo, "no base colours");
    if (!sets.empty() && sets.back().rgb.size() != base.size())
        return fail(sets.back().line, "set '" + sets.back().name + "' has " +
                                          std::to_string(sets.back().rgb.size() / 3) + " colours, not " +
                                          std::to_string(base.size() / 3));

    WritePaletteBody(base, sets, body);
    return true;
}

bool BuildPaletteBodyFromStrip(const ManifestEntry& entry, Bytes& body, std::string& error) {
    RgbaImage strip;
    if (!LoadRgba(entry.path, strip, error)) return false;
    const size_t rows = static_cast<size_t>(strip.height);
    // The strip needs one row per named set plus the base row, so a 4-row strip needs three 'set'
    // names.
    if (rows - 1 != entry.setNames.size()) {
        error = "palette strip '" + entry.path + "' has " + std::to_string(rows - 1) +
                " swap row(s) below its base row, but the line names " +
                std::to_string(entry.setNames.size()) + " set(s); give one 'set NAME' per row";
        return false;
    }
    // Alpha is dropped: palette colours are opaque.
    auto rowRgb = [&](size_t y) {
        std::vector<uint8_t> rgb;
        // Each row is width × 4 RGBA bytes and yields width colours, so every set matches the base
        // length.
        const uint8_t* p = strip.pixels.data() + y * static_cast<size_t>(strip.width) * 4;
        for (int x = 0; x < strip.width; ++x, p += 4) rgb.insert(rgb.end(), p, p + 3);
        return rgb;
    };
    std::vector<SwapSet> sets;
    // Every set gets the manifest line, because the strip has no lines of its own.
    for (size_t y = 1; y < rows; ++y) sets.push_back({entry.setNames[y - 1], entry.line, rowRgb(y)});
    WritePaletteBody(rowRgb(0), sets, body);
    return true;
}
