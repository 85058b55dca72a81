/*
 * Turns the packer's manifest text into ManifestEntry records, one for each non-blank line. Each
 * line loses a trailing CR and anything from '#' on, is split on whitespace and is handled by its
 * first word as a script, image or palette entry. Image options are parsed inline, and palette
 * options by ParsePaletteOptions. Parsing stops at the first error, which the shared `fail` lambda
 * formats with the manifest path and the current line number. A name map catches lump names
 * repeated across lines.
 */
#include "pack/Manifest.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

namespace {

// Splits on any run of whitespace, so tabs and repeated spaces separate words, and a blank line
// gives an empty list.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// from_chars must consume the whole word and the value must lie in [lo, hi]; "12x", "+5" and ""
// all fail.
bool ParseInt(const std::string& word, long long lo, long long hi, long long& out) {
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && p == end && out >= lo && out <= hi;
}

// Keeps the trailing slash so the result can be prefixed directly: "maps/a.txt" gives "maps/", and
// a bare "a.txt" gives "".
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Keys are lowercase and std::map lookup is case-sensitive, so "DXT1" is reported as unknown.
const std::map<std::string, ImageStorage> kCompressKinds = {
    {"dxt1", ImageStorage::Dxt1},
    {"dxt1a", ImageStorage::Dxt1Alpha},
    {"dxt3", ImageStorage::Dxt3},
    {"dxt5", ImageStorage::Dxt5},
};

// `palette NAME FILE.png set A set B ...`: a text table names its own sets,
// a PNG strip has only colours, so its set names come from here.
template <typename Fail>
bool ParsePaletteOptions(const std::vector<std::string>& words, ManifestEntry& e, Fail fail) {
    // A text table names its sets inside the file, so any words after NAME FILE are refused for
    // it.
    if (!IsPaletteStrip(e) && words.size() > 3)
        return fail("palette options are only for .png strips; a text table names its own sets");
    // Options come in pairs from word 3 on; a trailing 'set' with no name is caught before
    // indexing past the end.
    for (size_t i = 3; i < words.size(); i += 2) {
        if (words[i] != "set") return fail("unknown palette option '" + words[i] + "'");
        if (i + 1 >= words.size()) return fail("'set' needs a name");
        const std::string& name = words[i + 1];
        if (name.size() > kMaxSwapSetName)
            return fail("set name '" + name + "' is " + std::to_string(name.size()) +
                        " bytes long; at most 63 fit in a palette lump");
        if (std::find(e.setNames.begin(), e.setNames.end(), name) != e.setNames.end())
            return fail("duplicate set '" + name + "'");
        e.setNames.push_back(name);
    }
    return true;
}

}  // namespace

bool ParseManifest(const std::string& manifestPath, const std::string& text,
                   std::vector<ManifestEntry>& entries, std::string& error) {
    const std::string folder = FolderOf(manifestPath);
    std::map<std::string, int> firstLine;  // name -> line, to name both lines of a duplicate
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = manifestPath + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // Dropping the CR lets files with Windows line endings parse the same.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const auto hash = raw.find('#');
        // Everything from '#' on is a comment, even a '#' in the middle of a word.
        if (hash != std::string::npos) raw.erase(hash);
        const auto words = SplitWords(raw);
        if (words.empty()) continue;

        ManifestEntry e;
        e.line = lineNo;
        bool storageGiven = false;
        if (words[0] == "script") {
            e.kind = LumpKind::Script;
            // Scripts take no options, so exactly three words are required.
            if (words.size() != 3) return fail("expected: script NAME FILE");
        } else if (words[0] == "image") {
            e.kind = LumpKind::Image;
            if (words.size() < 3) return fail("expected: image NAME FILE.png [options]");
        } else if (words[0] == "palette") {
            e.kind = LumpKind::Palette;
            if (words.size() < 3) return fail("expected: palette NAME FILE [set NAME]...");
        } else {
            return fail("unknown lump kind '" + words[0] + "'");
        }
        e.name = words[1];
        if (e.name.size() > 255)
            return fail("lump name is " + std::to_string(e.name.size()) +
                        " bytes long; at most 255 fit in the directory");
        // A path starting with '/' is kept as given, and any other is joined to the manifest's
        // folder: manifest "data/pack.txt" with "lua/main.lua" gives "data/lua/main.lua".
        e.path = (!words[2].empty() && words[2][0] == '/') ? words[2] : folder + words[2];

        if (e.kind == LumpKind::Palette) {
            if (!ParsePaletteOptions(words, e, fail)) return false;
        }
        // Image options: most keywords take a fixed number of integers.
        for (size_t i = 3; e.kind == LumpKind::Image && i < words.size();) {
            const std::string& key = words[i];
            // compress and onepixel both choose the storage, so only one of them may appear, and
            // only once.
            if (key == "compress" || key == "onepixel") {
                if (storageGiven) return fail("'" + key + "': the storage is already chosen");
                storageGiven = true;
                if (key == "onepixel") {
                    e.storage = ImageStorage::OnePixel;
                    i += 1;
                    continue;
                }
                if (i + 1 >= words.size()) return fail("'compress' needs one of dxt1, dxt1a, dxt3, dxt5");
                const auto kind = kCompressKinds.find(words[i + 1]);
                if (kind == kCompressKinds.end())
                    return fail("unknown compression '" + words[i + 1] + "' (dxt1, dxt1a, dxt3 or dxt5)");
                e.storage = kind->second;
                i += 2;
                continue;
            }
            // offset and frame take two integers and hitbox takes four; any other keyword is an
            // error.
            size_t argc;
            if (key == "offset" || key == "frame") argc = 2;
            else if (key == "hitbox") argc = 4;
            else return fail("unknown image option '" + key + "'");
            // The last argument sits at index i + argc, so it must exist: 'frame 16' at words 3
            // and 4 gives 3 + 2 = 5, which is not below 5, and fails.
            if (i + argc >= words.size())
                return fail("'" + key + "' needs " + std::to_string(argc) + " numbers");
            long long v[4] = {};
            for (size_t k = 0; k < argc; ++k) {
                // Hitbox edges must fit uint16, frame sizes must be at least 1 and offsets must
                // fit int32, so the casts below never truncate.
                const long long lo = key == "hitbox" ? 0 : (key == "frame" ? 1 : INT32_MIN);
                const long long hi = key == "hitbox" ? UINT16_MAX : INT32_MAX;
                if (!ParseInt(words[i + 1 + k], lo, hi, v[k]))
                    return fail("bad number '" + words[i + 1 + k] + "' for '" + key + "'");
            }
            if (key == "offset") {
                e.offsetX = static_cast<int32_t>(v[0]);
                e.offsetY = static_cast<int32_t>(v[1]);
            } else if (key == "frame") {
                e.frameW = static_cast<int32_t>(v[0]);
                e.frameH = static_cast<int32_t>(v[1]);
                e.hasFrame = true;
            } else {
                // The check runs before adding, so exactly 255 hitboxes are accepted and a 256th
                // fails.
                if (e.hitboxes.size() == 255) return fail("more than 255 hitboxes");
                e.hitboxes.push_back({static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]),
                                      static_cast<uint16_t>(v[2]), static_cast<uint16_t>(v[3])});
            }
            i += 1 + argc;
        }

        // The map keeps only the first line for each name, so a duplicate's message can cite where
        // the name was first given.
        const auto [it, inserted] = firstLine.emplace(e.name, lineNo);
        if (!inserted)
            return fail("duplicate lump name '" + e.name + "' (first given at line " +
                        std::to_string(it->second) + ")");
        entries.push_back(std::move(e));
    }
    return true;
}
