/*
 * Turns a map file from the level editor, XML or JSON and optionally gzipped, into a TiledMap, and
 * refuses anything a level cannot hold with a one-line message that names the file at fault.
 * ReadTiledMap loads the bytes. ReadTiledMapText gunzips them, charges them to a Budget, picks XML
 * or JSON by the first non-blank byte and runs a scan that bounds elements, attributes, strings
 * and nesting before any parser builds a tree. Either reader then checks the map header, reads
 * tilesets inline or from their own files (which draw on the same Budget), and walks the layers,
 * descending into groups with their offsets summed. A Reader carries the current file's name and
 * folder, the caller's error string and the shared Budget; its Fail writes the message and returns
 * false. Once the whole map is read, ApplyTileClasses gives each classless tile object the class
 * of its tile.
 */
#include "pack/TiledMap.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using nlohmann::json;

// Group layers nest; a file nesting deeper than this is damaged.
constexpr int kMaxGroupDepth = 64;
// Bytes of a value shown in a message.
constexpr size_t kQuotedBytes = 40;

// What the map and its tilesets may still take while being read.
struct Budget {
    // Starts at kMaxMapTextBytes. PrepareText subtracts each file's final, gunzipped size, so the
    // map and every external tileset it names share one allowance, and a tileset file named by two
    // tilesets is charged twice.
    size_t textBytes = kMaxMapTextBytes;
    // CheckLayerSize subtracts each tile layer's width times height, so this bounds the sum over
    // all tile layers: a 100 x 50 map with three tile layers uses 15000 cells.
    uint64_t cells = kMaxMapCells;
};

// Where a read failed: the file at fault and what was wrong.
struct Reader {
    // The path shown before every message. For a tileset read from its own file it is that file's
    // path, not the map's.
    std::string file;
    // The file's directory with its trailing slash, or empty when the path has no '/'. Image and
    // tileset paths named in the file are joined to it.
    std::string folder;
    // Written only by Fail. The map's Reader and every tileset Reader point at the caller's one
    // string.
    std::string* error;
    // Copied from the map's Reader into each tileset Reader, so all of them draw on one Budget.
    Budget* budget;
    // Always returns false, so a caller can end with return r.Fail(...). A name over 200 bytes
    // keeps its first 120 and last 60 bytes around "...": a 500-byte path shows bytes 0 to 119,
    // then bytes 440 to 499.
    bool Fail(const std::string& why) const {
        // The file may be named by the map itself (an external tileset):
        // its name is shown on one line and at a bounded length.
        std::string shown = file.size() > 200 ? file.substr(0, 120) + "..." + file.substr(file.size() - 60) : file;
        // Control bytes and DEL would break the message's single line, so each becomes '?'.
        for (char& c : shown) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        }
        *error = shown + ": " + why;
        return false;
    }
};

// Only '/' counts as a separator. "maps/a.tmx" gives "maps/", and "a.tmx" gives the empty string,
// so names joined to it stay relative to the working directory.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A name starting with '/' is used as it stands. Any other is appended without normalising, so
// "../set.tsx" from "maps/" becomes "maps/../set.tsx".
std::string Join(const std::string& folder, const std::string& relative) {
    if (!relative.empty() && relative[0] == '/') return relative;
    return folder + relative;
}

// Whole mebibytes, rounded down by the shift.
std::string MiB(size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// A value for a message: its first bytes only, control characters shown as
// '?', so a message stays one short line whatever the file holds.
std::string Quote(const std::string& s) {
    // A 100-byte value shows its first 40 bytes, then "...' (100 bytes)", so the reader sees that
    // it was cut and how long it was.
    std::string shown = s.substr(0, kQuotedBytes);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    if (s.size() > kQuotedBytes) return "'" + shown + "...' (" + std::to_string(s.size()) + " bytes)";
    return "'" + shown + "'";
}

// A JSON value for a message, never serialised whole: arrays and objects
// nest without bound and their text has no bound either.
std::string Describe(const json& v) {
    // Strings go through Quote and containers are named only by kind, so no message grows with the
    // file's content.
    switch (v.type()) {
    case json::value_t::string: return Quote(v.get_ref<const std::string&>());
    case json::value_t::array: return "(an array)";
    case json::value_t::object: return "(an object)";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
    case json::value_t::boolean:
    case json::value_t::null: return v.dump();  // a few bytes at most
    // The kinds left, such as binary data, are named by their type name.
    default: return "(a " + std::string(v.type_name()) + ")";
    }
}

// Done means one whole stream was consumed with no input left. Damaged covers a failed setup, a
// zlib error and a stream that stops early. TooLarge means the output would pass the limit.
// Trailing means input remains after the stream's end.
enum class InflateResult { Done, Damaged, TooLarge, Trailing };

// A zlib or gzip stream into `out`, at most `limit` bytes.
InflateResult InflateInto(const uint8_t* data, size_t size, size_t limit, std::string& out) {
    // Cleared first, so on failure out holds only what this call inflated.
    out.clear();
    // Zeroed fields leave zalloc, zfree and opaque null, which makes zlib use its own allocator.
    z_stream z{};
    // 15 + 32: a zlib or a gzip header, whichever is there.
    if (inflateInit2(&z, 15 + 32) != Z_OK) return InflateResult::Damaged;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(std::min<size_t>(size, UINT32_MAX));
    // Each inflate call fills at most this 64 KiB buffer, which is checked against the limit
    // before anything is appended.
    uint8_t chunk[65536];
    // Every break that does not set a result, whether a zlib error or an early end, reports
    // Damaged.
    InflateResult result = InflateResult::Damaged;
    for (;;) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        // Z_BUF_ERROR, returned when no progress is possible, is neither Z_OK nor Z_STREAM_END, so
        // it also ends the loop as Damaged.
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        const size_t produced = sizeof chunk - z.avail_out;
        // Written as a subtraction so it cannot overflow, since out.size() never exceeds limit
        // here. With limit 100, 90 bytes held and 20 produced, 20 > 10 gives TooLarge.
        if (produced > limit - out.size()) {
            result = InflateResult::TooLarge;
            break;
        }
        out.append(reinterpret_cast<const char*>(chunk), produced);
        if (status == Z_STREAM_END) {
            // A second stream or stray bytes after the first: the data was
            // glued together or damaged.
            result = z.avail_in == 0 && z.total_in == size ? InflateResult::Done : InflateResult::Trailing;
            break;
        }
        if (produced == 0 && z.avail_in == 0) break;  // the stream ends early
    }
    // Runs on every path once inflateInit2 has succeeded, releasing zlib's state.
    inflateEnd(&z);
    return result;
}

// Reads at most `limit` bytes of `path` (one more shows it is too large).
bool LoadFile(const std::string& path, size_t limit, std::string& raw, std::string& why) {
    // The status lookup's own error, such as a missing path, is ignored here; opening the stream
    // below reports it.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // Only a path that exists and is not a regular file, such as a directory, is refused before
    // opening.
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        why = "is not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read (missing or not readable)";
        return false;
    }
    raw.clear();
    char chunk[65536];
    // Reading stops once raw passes limit, so at most limit plus one 64 KiB chunk is held. Getting
    // past limit is how a file of exactly limit bytes is told apart from a larger one.
    while (in && raw.size() <= limit) {
        in.read(chunk, sizeof chunk);
        // gcount covers the short last read at end of file, after which the stream tests false and
        // the loop ends.
        raw.append(chunk, static_cast<size_t>(in.gcount()));
    }
    // bad() is set only by a read error, not by the end-of-file and fail bits that end every
    // normal read.
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    if (raw.size() > limit) {
        // The message names the whole allowance even when limit is only what remains of it, as for
        // a tileset file read after the map.
        why = "is larger than the " + MiB(kMaxMapTextBytes) + " a map and its tilesets may take together";
        return false;
    }
    return true;
}

// The text of a map or tileset file, gunzipped when it starts with gzip's
// magic bytes (a .tmx.gz, or any map saved through a compressing file
// system), and charged to the map's text budget.
bool PrepareText(Budget& budget, std::string& text, std::string& why) {
    // Refused before the gzip test, so an empty file never reaches the parsers.
    if (text.empty()) {
        why = "is empty";
        return false;
    }
    // Checked against what remains of the allowance before any inflating. For gzip data this is
    // the compressed size.
    if (text.size() > budget.textBytes) {
        why = "is larger than the " + MiB(kMaxMapTextBytes) + " a map and its tilesets may take together";
        return false;
    }
    // Only gzip's two magic bytes start inflating here; a bare zlib stream is not inflated.
    if (text.size() >= 2 && static_cast<uint8_t>(text[0]) == 0x1f && static_cast<uint8_t>(text[1]) == 0x8b) {
        std::string plain;
        // The limit is what remains of the allowance, so the plain text is bounded as well. Done
        // also requires that nothing follows the one gzip stream.
        switch (InflateInto(reinterpret_cast<const uint8_t*>(text.data()), text.size(), budget.textBytes, plain)) {
        case InflateResult::Done: break;
        case InflateResult::TooLarge:
            why = "inflates to more than the " + MiB(kMaxMapTextBytes) + " a map and its tilesets may take together";
            return false;
        case InflateResult::Trailing: why = "has bytes after the end of its gzip data"; return false;
        case InflateResult::Damaged: why = "is damaged gzip data"; return false;
        }
        // The plain text replaces the compressed bytes in the caller's string.
        text.swap(plain);
        if (text.empty()) {
            why = "is empty once gunzipped";
            return false;
        }
    }
    // Only the final text is charged. It never exceeds textBytes here, because it was checked
    // above or capped by the inflate limit, so the subtraction cannot wrap.
    budget.textBytes -= text.size();
    return true;
}

// Blanks and each of the three byte-order-mark byte values are skipped, and the first other byte
// decides. '<' means XML; anything else, '{' included, goes to the JSON reader, as does text that
// is all blanks.
bool StartsAsXml(const std::string& text) {
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        // A UTF-8 byte-order mark may come first.
        if (static_cast<uint8_t>(c) == 0xEF || static_cast<uint8_t>(c) == 0xBB || static_cast<uint8_t>(c) == 0xBF)
            continue;
        return c == '<';
    }
    return false;
}

// ------------------------------------------------------- before parsing

// The reference starting at text[at] == '&' must be one XML defines: the
// parser keeps any other literally, which would put "&foo;" in a level.
bool CheckEntity(const Reader& r, const std::string& text, size_t at) {
    // The name must end within 12 bytes of the '&'. "&#x1F600;" has its ';' 8 bytes on and passes,
    // while a stray '&' with no ';' nearby fails as bare.
    const size_t semicolon = text.find(';', at);
    if (semicolon == std::string::npos || semicolon - at > 12)
        return r.Fail("the XML has a bare '&' at byte " + std::to_string(at) + " (write &amp;)");
    // The name without '&' and ';', such as "amp" or "#x41".
    const std::string name = text.substr(at + 1, semicolon - at - 1);
    if (name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot") return true;
    // A character reference is '#' and decimal digits, or "#x" and hex digits. digits starts false
    // when nothing follows the prefix, so "&#;" and "&#x;" are refused. Only a lowercase 'x' marks
    // hex.
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        const size_t first = hex ? 2 : 1;
        bool digits = name.size() > first;
        for (size_t i = first; i < name.size(); ++i)
            digits = digits && (hex ? std::isxdigit(static_cast<unsigned char>(name[i])) : std::isdigit(static_cast<unsigned char>(name[i])));
        if (digits) return true;
    }
    return r.Fail("the XML uses the undefined entity " + Quote("&" + name + ";") + " at byte " + std::to_string(at));
}

// One pass over XML text before it is parsed: counts the elements and
// attributes parsing would build (the parser has no limit of its own),
// checks every entity reference, and finds text or a second element after
// the root element ends (the parser ignores both).
bool ScanXml(const Reader& r, const std::string& t) {
    // Tracks the depth of open elements and whether the root has closed. Comments, CDATA sections
    // and processing instructions are skipped whole, so references inside them are not checked.
    const size_t n = t.size();
    uint64_t elements = 0, attributes = 0;
    int64_t depth = 0;
    bool rootDone = false;
    // A leading byte-order mark is stepped over so it does not count as text before the root.
    size_t i = t.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // The index just past the next `end` at or after `from`, or n when there is none, so an
    // unclosed comment or section ends the scan at the end of the text.
    auto past = [&](const char* end, size_t from) {
        const size_t at = t.find(end, from);
        return at == std::string::npos ? n : at + std::strlen(end);
    };
    while (i < n) {
        const char c = t[i];
        // References in text content are checked here, and those in attribute values in the tag
        // scan below. Either way a failed check ends the scan.
        if (c == '&') {
            if (!CheckEntity(r, t, i)) return false;
            ++i;
            continue;
        }
        if (c != '<') {
            // Whitespace may stand outside the root. Anything else there is text before it, or
            // after it once rootDone is set.
            if (depth <= 0 && !std::isspace(static_cast<unsigned char>(c)))
                return r.Fail(std::string("the XML has text ") + (rootDone ? "after" : "before") +
                              " its root element, at byte " + std::to_string(i));
            ++i;
            continue;
        }
        if (t.compare(i, 4, "<!--") == 0) {
            i = past("-->", i + 4);
        } else if (t.compare(i, 9, "<![CDATA[") == 0) {
            i = past("]]>", i + 9);
        } else if (t.compare(i, 2, "<?") == 0) {
            i = past("?>", i + 2);
        } else if (t.compare(i, 2, "<!") == 0) {
            // A document type: a plain one is skipped by the parser; one
            // with its own declarations could define entities the parser
            // never expands. Tiled writes neither.
            const size_t close = t.find('>', i);
            // Only a '[' before the next '>' is refused, the sign of declarations inside the
            // document type. A document type without one is stepped over.
            if (t.find('[', i) < close) return r.Fail("the XML declares a document type with its own rules");
            i = close == std::string::npos ? n : close + 1;
        } else if (t.compare(i, 2, "</") == 0) {
            // A closing tag only lowers the depth, and reaching zero marks the root done. Its name
            // is not compared with the open tag's here.
            if (--depth == 0) rootDone = true;
            i = past(">", i + 2);
        } else {
            // Any start tag after the root has closed is a second root. Its name is cut at the
            // first blank, '>' or '/' for the message.
            if (rootDone) {
                size_t end = i + 1;
                while (end < n && !std::isspace(static_cast<unsigned char>(t[end])) && t[end] != '>' && t[end] != '/') ++end;
                return r.Fail("the XML has a second root element " + Quote("<" + t.substr(i + 1, end - i - 1) + ">") +
                              " after the first one ends");
            }
            // Each start tag counts one element, a self-closing one included.
            if (++elements > kMaxXmlElements)
                return r.Fail("the XML has more than " + std::to_string(kMaxXmlElements) +
                              " elements, more than any level needs");
            // quote holds the open attribute-value quote, so '=' and '>' inside a value are
            // neither counted nor taken as the tag's end.
            char quote = 0;
            size_t j = i + 1;
            for (; j < n; ++j) {
                const char d = t[j];
                if (quote) {
                    if (d == quote) quote = 0;
                    else if (d == '&' && !CheckEntity(r, t, j)) return false;
                } else if (d == '"' || d == '\'') {
                    quote = d;
                } else if (d == '=') {
                    // Each '=' outside quotes counts one attribute: <a x="1" y="2"> counts two.
                    if (++attributes > kMaxXmlAttributes)
                        return r.Fail("the XML has more than " + std::to_string(kMaxXmlAttributes) +
                                      " attributes, more than any level needs");
                } else if (d == '>') {
                    break;
                }
            }
            if (j >= n) return true;  // an unclosed tag: the parser says where
            // A self-closing tag leaves the depth unchanged. At depth zero it is the whole root,
            // so "<map/>" sets rootDone at once.
            if (t[j - 1] != '/') ++depth;
            else if (depth == 0) rootDone = true;
            // Resumes after the tag's '>'.
            i = j + 1;
        }
    }
    return true;
}

// One pass over JSON text before it is parsed: nesting depth (the parser
// is iterative, but copying, comparing and printing a value recurse once a
// level) and the values parsing would build.
bool ScanJson(const Reader& r, const std::string& t) {
    // Counts characters, not parsed values. Each '"' that opens a string counts a string, each '['
    // or '{' counts a container and one level, and each ',' counts a value, so [1,2,3] counts one
    // container and two values.
    const size_t n = t.size();
    int depth = 0;
    uint64_t containers = 0, strings = 0, values = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = t[i];
        if (c == '"') {
            if (++strings > kMaxJsonStrings)
                return r.Fail("the JSON has more than " + std::to_string(kMaxJsonStrings) +
                              " strings, more than any level needs");
            // Steps over the string's body, jumping the byte after each backslash, so brackets and
            // commas inside text are not counted and "a\"b" ends at its last quote. The outer
            // loop's ++i then passes the closing quote.
            for (++i; i < n && t[i] != '"'; ++i) {
                if (t[i] == '\\') ++i;
            }
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return r.Fail("the JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels; no map does");
            if (++containers > kMaxJsonContainers)
                return r.Fail("the JSON has more than " + std::to_string(kMaxJsonContainers) +
                              " arrays and objects, more than any level needs");
        } else if (c == ']' || c == '}') {
            // Depth never drops below zero, so a stray closer does not let later nesting go one
            // level deeper than the limit.
            if (depth > 0) --depth;
        } else if (c == ',') {
            if (++values > kMaxJsonValues)
                return r.Fail("the JSON has more than " + std::to_string(kMaxJsonValues) +
                              " values, more than any level needs");
        }
    }
    return true;
}

// The scan runs first, so the parser never sees text over the element and attribute limits.
bool ParseXml(const Reader& r, std::string& text, pugi::xml_document& doc) {
    if (!ScanXml(r, text)) return false;
    // In place: the text is ours and outlives the document here.
    const pugi::xml_parse_result parsed = doc.load_buffer_inplace(text.data(), text.size(), pugi::parse_default);
    // parsed.offset is the byte where the parser stopped, counted from the start of the text.
    if (parsed.status != pugi::status_ok)
        return r.Fail("damaged XML at byte " + std::to_string(parsed.offset) + ": " + parsed.description());
    int roots = 0;
    for (const pugi::xml_node& child : doc.children()) roots += child.type() == pugi::node_element;
    if (roots != 1) return r.Fail("the XML has " + std::to_string(roots) + " root elements; a map file has one");
    return true;
}

// `what` names the expected kind in the message, "map" or "tileset".
bool ParseJson(const Reader& r, const std::string& text, json& root, const char* what) {
    if (!ScanJson(r, text)) return false;
    // With exceptions off, nlohmann's parse returns a discarded value for bad input instead of
    // throwing. A valid array or scalar is refused next as not an object.
    root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return r.Fail(std::string("damaged JSON; this is not a Tiled ") + what);
    return true;
}

// ------------------------------------------------------------- values

bool ParseWholeInt(const std::string& s, long long lo, long long hi, long long& out) {
    // Blanks around the number are trimmed, and one leading '+' is allowed, which from_chars alone
    // would refuse. The rest must be digits with an optional '-', so "12px" and "" fail. The range
    // lo to hi is inclusive.
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    const char* first = s.data() + b;
    if (b < e && *first == '+') ++first;
    auto [p, ec] = std::from_chars(first, s.data() + e, out);
    return b < e && ec == std::errc() && p == s.data() + e && out >= lo && out <= hi;
}

// strtod must consume the whole string, so "1.5 " or "2px" fail. NaN and infinities fail the
// finite test, and so does any magnitude over `bound`.
bool ParseFiniteFloat(const std::string& s, float& out, double bound = 1e9) {
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > bound) return false;
    out = static_cast<float>(v);
    return true;
}

// "#rrggbb", "rrggbb" or "#aarrggbb" (the alpha is dropped).
bool ParseColour(std::string s, MapColour& out) {
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() == 8) s.erase(0, 2);
    if (s.size() != 6) return false;
    uint32_t v = 0;
    // from_chars in base 16 takes no sign or "0x", and all six digits must be read.
    auto [p, ec] = std::from_chars(s.data(), s.data() + 6, v, 16);
    if (ec != std::errc() || p != s.data() + 6) return false;
    out = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    return true;
}

// One property value as the lump stores it. Typed values keep the editor's
// text; a bool becomes "1" or "0" because the engine reads numbers.
bool PropertyText(const Reader& r, const std::string& owner, const std::string& key, const std::string& type,
                  const std::string& value, std::string& out) {
    if (type.empty() || type == "string" || type == "file" || type == "color" || type == "object") {
        out = value;
    } else if (type == "int") {
        long long v = 0;
        // Bounded to a signed 32-bit value.
        if (!ParseWholeInt(value, INT32_MIN, INT32_MAX, v))
            return r.Fail("int property " + Quote(key) + " of " + owner + " has the value " + Quote(value));
        out = std::to_string(v);
    } else if (type == "float") {
        float v = 0;
        if (!ParseFiniteFloat(value, v))
            return r.Fail("float property " + Quote(key) + " of " + owner + " has the value " + Quote(value));
        out = value;
    } else if (type == "bool") {
        if (value != "true" && value != "false" && value != "1" && value != "0")
            return r.Fail("bool property " + Quote(key) + " of " + owner + " has the value " + Quote(value));
        out = (value == "true" || value == "1") ? "1" : "0";
    } else {
        return r.Fail("property " + Quote(key) + " of " + owner + " has the type " + Quote(type) +
                      ", which a level cannot store (only string, int, float, bool, color, file, object)");
    }
    return true;
}

// Tile data, row by row, `cells` global ids. `encoding` is "csv",
// "base64" or "" (numbers given one by one elsewhere).
bool DecodeTileData(const Reader& r, const std::string& layer, const std::string& encoding,
                    const std::string& compression, const std::string& text, size_t cells,
                    std::vector<uint32_t>& gids) {
    const std::string where = "tile layer " + Quote(layer);
    gids.clear();
    if (encoding == "csv") {
        // Count first so a short or long list is refused before any work.
        size_t commas = 0;
        // A 3 x 2 layer has 6 cells and so needs exactly 5 commas. ParseWholeInt trims the
        // newlines between rows from each value.
        for (char c : text) commas += c == ',';
        if (commas + 1 != cells)
            return r.Fail(where + " has " + std::to_string(commas + 1) + " csv values for " + std::to_string(cells) +
                          " cells");
        gids.reserve(cells);
        size_t start = 0;
        // `<=` lets the value after the last comma be read, and setting start past the end then
        // stops the loop. An empty value, as between two commas, fails to parse.
        while (start <= text.size()) {
            size_t end = text.find(',', start);
            if (end == std::string::npos) end = text.size();
            long long v = 0;
            // Each value must be a whole number from 0 to UINT32_MAX, the range of a global id
            // with its flag bits.
            if (!ParseWholeInt(text.substr(start, end - start), 0, UINT32_MAX, v))
                return r.Fail(where + " has a damaged csv value " + Quote(text.substr(start, std::min<size_t>(end - start, 20))));
            gids.push_back(static_cast<uint32_t>(v));
            start = end + 1;
        }
        return true;
    }
    if (encoding != "base64") return r.Fail(where + " has the unknown encoding " + Quote(encoding));
    std::vector<uint8_t> bytes;
    if (!DecodeBase64(text, bytes)) return r.Fail(where + " has damaged base64 data");
    if (compression == "zlib" || compression == "gzip") {
        std::string plain;
        // One byte more than needed shows data that is too long.
        switch (InflateInto(bytes.data(), bytes.size(), cells * 4 + 1, plain)) {
        case InflateResult::Done: break;
        case InflateResult::TooLarge:
            return r.Fail(where + " has more " + compression + " data than its " + std::to_string(cells) + " cells hold");
        case InflateResult::Trailing:
            return r.Fail(where + " has bytes after the end of its " + compression + " data");
        case InflateResult::Damaged: return r.Fail(where + " has damaged " + compression + " data");
        }
        // The inflated bytes replace the decoded ones for the common size check below.
        bytes.assign(plain.begin(), plain.end());
    } else if (compression == "zstd") {
        return r.Fail(where + " is zstd-compressed; save it with zlib, gzip or no compression");
    } else if (!compression.empty()) {
        return r.Fail(where + " has the unknown compression " + Quote(compression));
    }
    // Plain or inflated, the data must be exactly four bytes a cell. An inflate output of cells *
    // 4 + 1 bytes, which the limit allows, is refused here.
    if (bytes.size() != cells * 4)
        return r.Fail(where + " holds " + std::to_string(bytes.size()) + " bytes of tiles for " +
                      std::to_string(cells) + " cells (" + std::to_string(cells * 4) + " expected)");
    gids.resize(cells);
    for (size_t i = 0; i < cells; ++i) {
        // Each id is four little-endian bytes, stored as read with any flag bits left in place.
        gids[i] = static_cast<uint32_t>(bytes[i * 4]) | static_cast<uint32_t>(bytes[i * 4 + 1]) << 8 |
                  static_cast<uint32_t>(bytes[i * 4 + 2]) << 16 | static_cast<uint32_t>(bytes[i * 4 + 3]) << 24;
    }
    return true;
}

// A tile layer covers the map exactly (the engine sizes the level by its
// widest and tallest layers), and all of them together stay within the
// map's cell budget.
bool CheckLayerSize(const Reader& r, const std::string& layer, long long w, long long h, const TiledMap& map) {
    // Callers default absent sizes to the map's, so only a stated size that differs fails.
    if (w != map.width || h != map.height)
        return r.Fail("tile layer " + Quote(layer) + " is " + std::to_string(w) + " x " + std::to_string(h) +
                      " tiles but the map is " + std::to_string(map.width) + " x " + std::to_string(map.height) +
                      "; every tile layer covers the whole map");
    // Both sides equal the map's here, so the product is within kMaxLevelCells, and the 64-bit
    // math keeps it exact.
    const uint64_t cells = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    // The layer that would take the remaining count below zero is refused whole, and nothing is
    // charged.
    if (cells > r.budget->cells)
        return r.Fail("the tile layers hold more than " + std::to_string(kMaxMapCells) +
                      " cells together (tile layer " + Quote(layer) + " is one too many)");
    r.budget->cells -= cells;
    return true;
}

// Refuses maps that are not orthogonal, are infinite or have tiles other than kMapTileSize, and
// bounds the size. Width and height are stored only after every check passes, and layer reading
// relies on them.
bool CheckMapHeader(const Reader& r, const std::string& orientation, bool infinite, long long tileW, long long tileH,
                    long long w, long long h, TiledMap& map) {
    if (orientation != "orthogonal")
        return r.Fail("the map is " + (orientation.empty() ? std::string("of no orientation") : Quote(orientation)) +
                      "; only orthogonal maps make levels");
    if (infinite) return r.Fail("the map is infinite; turn that off in the map properties (fixed size)");
    if (tileW != kMapTileSize || tileH != kMapTileSize)
        return r.Fail("the map's tiles are " + std::to_string(tileW) + " x " + std::to_string(tileH) +
                      " pixels; levels use 24 x 24");
    // Each side is bounded first, so the product below cannot overflow and a negative side never
    // reaches the unsigned cast.
    if (w < 1 || h < 1 || w > 32767 || h > 32767)
        return r.Fail("the map is " + std::to_string(w) + " x " + std::to_string(h) + " tiles; 1 to 32767 each way fit");
    if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > kMaxLevelCells)
        return r.Fail("the map is " + std::to_string(w) + " x " + std::to_string(h) + " tiles, more than the " +
                      std::to_string(kMaxLevelCells) + " cells a level may have (e.g. 4096 x 1024)");
    map.width = static_cast<int32_t>(w);
    map.height = static_cast<int32_t>(h);
    return true;
}

// Both tile sides must equal kMapTileSize, with no spacing between tiles and no margin around
// them.
bool CheckTilesetShape(const Reader& r, const std::string& name, long long tileW, long long tileH, long long spacing,
                       long long margin) {
    if (tileW != kMapTileSize || tileH != kMapTileSize)
        return r.Fail("tileset " + Quote(name) + " has " + std::to_string(tileW) + " x " + std::to_string(tileH) +
                      " tiles; levels use 24 x 24");
    if (spacing != 0 || margin != 0)
        return r.Fail("tileset " + Quote(name) + " has spacing or a margin; the engine cuts tiles edge to edge");
    return true;
}

// The class of an object or of a tile, the same in both forms: its "type",
// or when that is empty or absent its "class". Tiled 1.9 saved the field as
// "class" and 1.10 went back to "type"; a file may hold an empty one of
// either. `field(key, out)` reads one text field of the node, false when it
// is damaged.
template <class ReadField>
bool ReadClass(ReadField field, std::string& out) {
    if (!field("type", out)) return false;
    if (out.empty() && !field("class", out)) return false;
    return true;
}

// A tile's class, kept by its id. Only tiles with a class need an id here,
// so a tile without one is never refused for it.
bool KeepTileClass(const Reader& r, const std::string& owner, long long id, std::string cls, MapTileset& out) {
    if (cls.empty()) return true;
    if (id < 0 || id > static_cast<long long>(~kGidFlagMask))
        return r.Fail(owner + " has a tile of class " + Quote(cls) + " with the damaged id " + std::to_string(id));
    out.tileClasses[static_cast<uint32_t>(id)] = std::move(cls);
    return true;
}

// A tile object with no class of its own takes its tile's (the tileset
// with the greatest first id not above the tile's id holds it), as the
// editor does. Run once the whole map is read, so the order of the
// tilesets in the file does not matter.
void ApplyTileClasses(TiledMap& map) {
    std::vector<const MapTileset*> sets;
    for (const MapTileset& set : map.tilesets) {
        if (!set.tileClasses.empty()) sets.push_back(&set);
    }
    if (sets.empty()) return;
    std::vector<uint32_t> firsts;
    for (const MapTileset& set : map.tilesets) firsts.push_back(set.firstGid);
    std::sort(firsts.begin(), firsts.end());
    std::sort(sets.begin(), sets.end(), [](const MapTileset* a, const MapTileset* b) { return a->firstGid < b->firstGid; });
    for (MapLayer& layer : map.layers) {
        for (MapObject& object : layer.objects) {
            // Objects with their own class, and objects that are not tiles, are left alone. gid
            // already has its flag bits cleared.
            if (!object.type.empty() || object.gid == 0) continue;
            // The first id of the tileset that holds the tile, among all of them.
            const auto after = std::upper_bound(firsts.begin(), firsts.end(), object.gid);
            // A gid below every first id belongs to no tileset.
            if (after == firsts.begin()) continue;
            const uint32_t first = *(after - 1);
            const auto set = std::lower_bound(sets.begin(), sets.end(), first,
                                              [](const MapTileset* s, uint32_t v) { return s->firstGid < v; });
            if (set == sets.end() || (*set)->firstGid != first) continue;
            // The tileset's own tile id is the gid less its first id.
            const auto cls = (*set)->tileClasses.find(object.gid - first);
            if (cls != (*set)->tileClasses.end()) object.type = cls->second;
        }
    }
}

// What both forms check and settle once an object's numbers are read. The
// editor places a tile object by its bottom-left corner (a rectangle by its
// top-left) and, before version 0.10, saved no size for it: the tile's own
// size. Layer offsets move every object.
bool FinishObject(const Reader& r, const std::string& what, float rotation, long long gid, float offsetX,
                  float offsetY, MapObject& object) {
    // Only exactly zero passes, so any rotation is refused, even a full turn.
    if (rotation != 0.0f) return r.Fail(what + " is rotated; level zones are upright rectangles");
    if (gid < 0) return r.Fail(what + " has the damaged tile " + std::to_string(gid));
    // Masking clears the flag bits, so a flagged tile still matches its tileset by id.
    object.gid = static_cast<uint32_t>(gid) & ~kGidFlagMask;
    if (object.gid != 0) {
        // Applies only when both are zero; a stated size is kept even if it differs from the
        // tile's.
        if (object.width == 0.0f && object.height == 0.0f) object.width = object.height = static_cast<float>(kMapTileSize);
        // Runs for every tile object, so y becomes the top edge, as it is for a rectangle.
        object.y -= object.height;
    }
    // Offsets are added after the shift, and they already include every enclosing group's offset.
    object.x += offsetX;
    object.y += offsetY;
    return true;
}

// ---------------------------------------------------------------- XML

bool XmlInt(const Reader& r, const pugi::xml_node& node, const char* attr, long long fallback, long long& out,
            const std::string& owner) {
    // A present value must be a whole number from INT32_MIN to UINT32_MAX, which covers both
    // signed and unsigned 32-bit fields; callers narrow the range further. An absent attribute
    // yields `fallback`.
    const pugi::xml_attribute a = node.attribute(attr);
    if (!a) {
        out = fallback;
        return true;
    }
    if (!ParseWholeInt(a.value(), INT32_MIN, UINT32_MAX, out))
        return r.Fail(owner + " has the damaged " + attr + " " + Quote(a.value()));
    return true;
}

// An absent value reads as 0. A present value must be finite and within kMaxLevelCoordinate.
bool XmlFloat(const Reader& r, const pugi::xml_node& node, const char* attr, float& out, const std::string& owner) {
    const pugi::xml_attribute a = node.attribute(attr);
    if (!a) {
        out = 0.0f;
        return true;
    }
    if (!ParseFiniteFloat(a.value(), out, kMaxLevelCoordinate))
        return r.Fail(owner + " has the damaged " + attr + " " + Quote(a.value()));
    return true;
}

// A field that is 0 or 1 (false or true); anything else is damage, not
// "true".
bool XmlFlag(const Reader& r, const pugi::xml_node& node, const char* attr, bool& out, const std::string& owner) {
    // Goes through XmlInt, so "true" in the attribute is refused as damaged, and an absent
    // attribute means false.
    long long v = 0;
    if (!XmlInt(r, node, attr, 0, v, owner)) return false;
    if (v != 0 && v != 1) return r.Fail(owner + " has the damaged " + attr + " " + Quote(node.attribute(attr).value()) + "; 0 or 1 expected");
    out = v == 1;
    return true;
}

// A text attribute for ReadClass: empty when absent, never damaged.
auto XmlField(const pugi::xml_node& node) {
    return [node](const char* key, std::string& out) {
        out = node.attribute(key).value();
        return true;
    };
}

bool XmlProperties(const Reader& r, const pugi::xml_node& node, const std::string& owner, MapProperties& out) {
    // A node with no <properties> child yields an empty range and adds nothing. Properties are
    // appended in file order, and a repeated name is kept twice.
    for (const pugi::xml_node& p : node.child("properties").children("property")) {
        const std::string key = p.attribute("name").value();
        const std::string type = p.attribute("type").value();
        // Multi-line strings are saved as the element's text.
        const std::string value = p.attribute("value") ? p.attribute("value").value() : p.text().get();
        std::string text;
        if (!PropertyText(r, owner, key, type, value, text)) return false;
        out.emplace_back(key, text);
    }
    return true;
}

// Outputs are cleared first, so a missing <image> (a null node) leaves no path and no colour yet
// succeeds. Callers that need an image check for it themselves.
bool XmlImage(const Reader& r, const pugi::xml_node& image, std::string& path, std::optional<MapColour>& trans,
              const std::string& owner) {
    path.clear();
    trans.reset();
    if (!image) return true;
    if (!image.attribute("source")) return r.Fail(owner + " has an embedded image; save images as files");
    // Relative to the folder of the file being read, which for an external tileset is the
    // tileset's own folder.
    path = Join(r.folder, image.attribute("source").value());
    if (const pugi::xml_attribute t = image.attribute("trans")) {
        MapColour c;
        if (!ParseColour(t.value(), c)) return r.Fail(owner + " has the damaged transparent colour " + Quote(t.value()));
        trans = c;
    }
    return true;
}

// The <tile> children are checked before the image, so an image collection fails as such rather
// than as having no image. tilecount is kept only when it is 1 to UINT32_MAX; otherwise it is 0.
bool XmlTilesetBody(const Reader& r, const pugi::xml_node& ts, MapTileset& out) {
    out.name = ts.attribute("name").value();
    const std::string owner = "tileset " + Quote(out.name);
    long long tileW, tileH, spacing, margin, count;
    if (!XmlInt(r, ts, "tilewidth", 0, tileW, owner) || !XmlInt(r, ts, "tileheight", 0, tileH, owner) ||
        !XmlInt(r, ts, "spacing", 0, spacing, owner) || !XmlInt(r, ts, "margin", 0, margin, owner) ||
        !XmlInt(r, ts, "tilecount", 0, count, owner))
        return false;
    if (!CheckTilesetShape(r, out.name, tileW, tileH, spacing, margin)) return false;
    for (const pugi::xml_node& tile : ts.children("tile")) {
        if (tile.child("image")) return r.Fail(owner + " is a collection of images; levels need one tileset image");
        if (tile.attribute("width") || tile.attribute("height"))
            return r.Fail(owner + " has a tile with its own sub-rectangle, which levels cannot draw");
        std::string cls;
        // XmlField never fails, so the result needs no check.
        ReadClass(XmlField(tile), cls);
        long long id = -1;
        // The id is read only for tiles with a class. A classed tile with no id keeps -1, and
        // KeepTileClass refuses it.
        if (!cls.empty() && !XmlInt(r, tile, "id", -1, id, owner)) return false;
        if (!KeepTileClass(r, owner, id, std::move(cls), out)) return false;
    }
    const pugi::xml_node image = ts.child("image");
    if (!image) return r.Fail(owner + " has no image");
    if (!XmlImage(r, image, out.imagePath, out.transparent, owner)) return false;
    out.declaredTileCount = count > 0 && count <= UINT32_MAX ? static_cast<uint32_t>(count) : 0;
    // Records the file the tileset was read from, which is the map's own path for an inline
    // tileset.
    out.origin = r.file;
    return true;
}

// Declared ahead because both map readers call it before its definition, and it in turn uses both
// tileset readers.
bool ReadTilesetFile(const Reader& from, const std::string& path, MapTileset& out);

// Children are read in file order, and other tags, such as <properties>, are passed over. A group
// adds no layer of its own and its properties are not read. Its offsets are added to its
// children's, so a group at 10 inside one at 5 moves its objects by 15.
bool XmlLayers(const Reader& r, const pugi::xml_node& parent, float offsetX, float offsetY, int depth, TiledMap& map) {
    if (depth > kMaxGroupDepth) return r.Fail("the layer groups nest too deep");
    for (const pugi::xml_node& node : parent.children()) {
        const std::string tag = node.name();
        if (tag != "layer" && tag != "objectgroup" && tag != "imagelayer" && tag != "group") continue;
        MapLayer layer;
        layer.name = node.attribute("name").value();
        float ox = 0, oy = 0;
        const std::string owner = "layer " + Quote(layer.name);
        if (!XmlFloat(r, node, "offsetx", ox, owner) || !XmlFloat(r, node, "offsety", oy, owner)) return false;
        // Summed before the group test, so a nested group passes on the whole total.
        ox += offsetX;
        oy += offsetY;
        if (tag == "group") {
            if (!XmlLayers(r, node, ox, oy, depth + 1, map)) return false;
            continue;
        }
        if (!XmlProperties(r, node, owner, layer.properties)) return false;
        if (tag == "layer") {
            layer.kind = MapLayer::Kind::Tile;
            // Any offset refuses a tile layer, including one inherited from an enclosing group.
            if (ox != 0.0f || oy != 0.0f)
                return r.Fail("tile layer " + Quote(layer.name) + " is offset; levels draw tiles on the grid");
            long long w, h;
            // Absent sizes default to the map's, which CheckMapHeader stored before any layer is
            // read.
            if (!XmlInt(r, node, "width", map.width, w, owner) || !XmlInt(r, node, "height", map.height, h, owner))
                return false;
            if (!CheckLayerSize(r, layer.name, w, h, map)) return false;
            layer.width = static_cast<int32_t>(w);
            layer.height = static_cast<int32_t>(h);
            const pugi::xml_node data = node.child("data");
            if (!data) return r.Fail("tile layer " + Quote(layer.name) + " has no data");
            if (data.child("chunk")) return r.Fail("tile layer " + Quote(layer.name) + " is stored in chunks (an infinite map)");
            // Both sides equal the map's here, so the product is within kMaxLevelCells.
            const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
            const std::string encoding = data.attribute("encoding").value();
            if (encoding.empty()) {
                // The oldest form: one <tile gid=".."/> element per cell.
                for (const pugi::xml_node& t : data.children("tile")) {
                    // Tested before each push, so an overlong list fails at its first extra tile
                    // without growing past `cells`.
                    if (layer.gids.size() == cells)
                        return r.Fail("tile layer " + Quote(layer.name) + " has more than " + std::to_string(cells) + " tiles");
                    long long gid;
                    if (!XmlInt(r, t, "gid", 0, gid, "a tile of layer " + Quote(layer.name))) return false;
                    // XmlInt lets negatives through, and a global id cannot be one. Values above
                    // INT32_MAX, up to UINT32_MAX, are kept.
                    if (gid < 0) return r.Fail("tile layer " + Quote(layer.name) + " has the negative tile " + std::to_string(gid));
                    layer.gids.push_back(static_cast<uint32_t>(gid));
                }
                if (layer.gids.size() != cells)
                    return r.Fail("tile layer " + Quote(layer.name) + " has " + std::to_string(layer.gids.size()) +
                                  " tiles for " + std::to_string(cells) + " cells");
            } else if (!DecodeTileData(r, layer.name, encoding, data.attribute("compression").value(), data.text().get(),
                                       cells, layer.gids)) {
                return false;
            }
        } else if (tag == "objectgroup") {
            layer.kind = MapLayer::Kind::Object;
            for (const pugi::xml_node& o : node.children("object")) {
                MapObject object;
                object.name = o.attribute("name").value();
                // Reading the class through XmlField cannot fail, so its result is not checked.
                ReadClass(XmlField(o), object.type);
                const std::string what = "object " + Quote(object.name) + " (id " + o.attribute("id").value() + ")";
                if (o.attribute("template"))
                    return r.Fail(what + " comes from a template; detach it (Tiled: Replace with template's copy)");
                if (o.child("polygon") || o.child("polyline") || o.child("text"))
                    return r.Fail(what + " is a polygon, polyline or text; levels take rectangles, ellipses, points and tiles");
                float rotation = 0;
                long long gid = 0;
                // Each absent number reads as 0. An object whose gid is 0 is not treated as a tile
                // by FinishObject.
                if (!XmlFloat(r, o, "x", object.x, what) || !XmlFloat(r, o, "y", object.y, what) ||
                    !XmlFloat(r, o, "width", object.width, what) || !XmlFloat(r, o, "height", object.height, what) ||
                    !XmlFloat(r, o, "rotation", rotation, what) || !XmlInt(r, o, "gid", 0, gid, what))
                    return false;
                // ox and oy hold this layer's offset plus every enclosing group's.
                if (!FinishObject(r, what, rotation, gid, ox, oy, object)) return false;
                if (!XmlProperties(r, o, what, object.properties)) return false;
                layer.objects.push_back(std::move(object));
            }
        } else {
            layer.kind = MapLayer::Kind::Image;
            // An image layer takes its summed offsets as its position, then adds any x and y of
            // its own.
            layer.x = ox;
            layer.y = oy;
            // Maps from before layer offsets place image layers by x and y.
            float x = 0, y = 0;
            if (!XmlFloat(r, node, "x", x, owner) || !XmlFloat(r, node, "y", y, owner)) return false;
            layer.x += x;
            layer.y += y;
            if (!XmlImage(r, node.child("image"), layer.imagePath, layer.transparent, owner)) return false;
        }
        // Every non-group layer is appended in file order, with groups flattened into the list at
        // their place.
        map.layers.push_back(std::move(layer));
    }
    return true;
}

// The header is checked before tilesets and layers, since layer sizes default to the map's and
// must match it. Each tileset's first id is set after its body is read, whether inline or from its
// own file.
bool ReadXmlMap(const Reader& r, std::string& text, TiledMap& map) {
    pugi::xml_document doc;
    if (!ParseXml(r, text, doc)) return false;
    // ParseXml has already ensured one root element; if that root is not <map>, this fails.
    const pugi::xml_node root = doc.child("map");
    if (!root) return r.Fail("no <map> element; this is not a Tiled map");
    long long tileW, tileH, w, h;
    bool infinite = false;
    const std::string owner = "the map";
    if (!XmlInt(r, root, "tilewidth", 0, tileW, owner) || !XmlInt(r, root, "tileheight", 0, tileH, owner) ||
        !XmlInt(r, root, "width", 0, w, owner) || !XmlInt(r, root, "height", 0, h, owner) ||
        !XmlFlag(r, root, "infinite", infinite, owner))
        return false;
    if (!CheckMapHeader(r, root.attribute("orientation").value(), infinite, tileW, tileH, w, h, map)) return false;
    for (const pugi::xml_node& ts : root.children("tileset")) {
        MapTileset set;
        long long first;
        if (!XmlInt(r, ts, "firstgid", 0, first, "a tileset")) return false;
        // A first id must be at least 1, since gid 0 is treated as no tile, and must fit below the
        // flag bits.
        if (first < 1 || first > static_cast<long long>(~kGidFlagMask))
            return r.Fail("a tileset has the first tile id " + std::to_string(first));
        if (ts.attribute("source")) {
            // The name is joined to the map's folder. Images inside the tileset file are then
            // joined to the tileset's own folder.
            if (!ReadTilesetFile(r, Join(r.folder, ts.attribute("source").value()), set)) return false;
        } else if (!XmlTilesetBody(r, ts, set)) {
            return false;
        }
        set.firstGid = static_cast<uint32_t>(first);
        map.tilesets.push_back(std::move(set));
    }
    // Layers are read last, at depth zero with no offset.
    return XmlLayers(r, root, 0.0f, 0.0f, 0, map);
}

// ---------------------------------------------------------------- JSON

// The member `key`, or null when it is absent or null.
const json* Member(const json& object, const char* key) {
    // A value that is not an object yields null, so callers may probe arrays or scalars without an
    // exception. A JSON null counts as absent.
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// A text field: empty when absent; any other kind of value is damage.
bool JsonText(const Reader& r, const json& object, const char* key, std::string& out, const std::string& owner) {
    // Cleared first, so an absent member leaves the empty string.
    out.clear();
    const json* v = Member(object, key);
    if (!v) return true;
    if (!v->is_string()) return r.Fail(owner + " has the " + key + " " + Describe(*v) + ", which is not text");
    out = v->get_ref<const std::string&>();
    return true;
}

// A text member for ReadClass, checked like any other.
auto JsonField(const Reader& r, const json& node, const std::string& owner) {
    // r and node are captured by reference and owner by copy, so the callable must not outlive r
    // and node; ReadClass uses it at once.
    return [&r, &node, owner](const char* key, std::string& out) { return JsonText(r, node, key, out, owner); };
}

// An absent member yields `fallback`. A number with a fraction, or any non-number, is refused.
bool JsonInt(const Reader& r, const json& object, const char* key, long long fallback, long long& out,
             const std::string& owner) {
    const json* v = Member(object, key);
    if (!v) {
        out = fallback;
        return true;
    }
    // nlohmann stores a non-negative integer as unsigned, so this branch sees those and needs only
    // an upper bound.
    if (v->is_number_unsigned()) {
        const uint64_t u = v->get<uint64_t>();
        if (u > UINT32_MAX) return r.Fail(owner + " has the out-of-range " + key + " " + Describe(*v));
        out = static_cast<long long>(u);
        return true;
    }
    // Only negative integers arrive here, and they need only a lower bound.
    if (v->is_number_integer()) {
        const int64_t s = v->get<int64_t>();
        if (s < INT32_MIN) return r.Fail(owner + " has the out-of-range " + key + " " + Describe(*v));
        out = s;
        return true;
    }
    return r.Fail(owner + " has the non-integer " + key + " " + Describe(*v));
}

// out is zeroed first, so absence and a refusal both leave 0. Integers count as numbers and are
// converted.
bool JsonFloat(const Reader& r, const json& object, const char* key, float& out, const std::string& owner) {
    const json* v = Member(object, key);
    out = 0.0f;
    if (!v) return true;
    if (!v->is_number() || !std::isfinite(v->get<double>()) || std::fabs(v->get<double>()) > kMaxLevelCoordinate)
        return r.Fail(owner + " has the damaged " + key + " " + Describe(*v));
    out = static_cast<float>(v->get<double>());
    return true;
}

// true, false, 1 or 0; anything else is damage, not "true".
bool JsonFlag(const Reader& r, const json& object, const char* key, bool& out, const std::string& owner) {
    const json* v = Member(object, key);
    out = false;
    if (!v) return true;
    if (v->is_boolean()) {
        out = v->get<bool>();
        return true;
    }
    if (v->is_number_integer() || v->is_number_unsigned()) {
        const int64_t n = v->get<int64_t>();
        if (n == 0 || n == 1) {
            out = n == 1;
            return true;
        }
    }
    return r.Fail(owner + " has the damaged " + key + " " + Describe(*v) + "; true or false expected");
}

// Takes either an array of name, type and value entries, or the older name-to-value object with
// types kept apart. Each value is turned into text, then checked by PropertyText.
bool JsonProperties(const Reader& r, const json& node, const std::string& owner, MapProperties& out) {
    const json* props = Member(node, "properties");
    if (!props) return true;
    auto add = [&](const std::string& key, const std::string& type, const json* value) {
        std::string raw;
        // A missing value is stored as empty text, which PropertyText then checks against the
        // type: an int fails, a string passes.
        if (!value) raw = "";
        else if (value->is_string()) raw = value->get_ref<const std::string&>();
        else if (value->is_boolean()) raw = value->get<bool>() ? "true" : "false";
        else if (value->is_number()) raw = value->dump();
        else
            return r.Fail("property " + Quote(key) + " of " + owner + " has a value a level cannot store " +
                          Describe(*value));
        std::string text;
        if (!PropertyText(r, owner, key, type, raw, text)) return false;
        out.emplace_back(key, text);
        return true;
    };
    if (props->is_array()) {
        for (const json& p : *props) {
            // Each entry must carry a string name. Its type is optional and read as text.
            const json* name = Member(p, "name");
            if (!name || !name->is_string()) return r.Fail("a property of " + owner + " has no name");
            std::string type;
            if (!JsonText(r, p, "type", type, "property " + Quote(name->get_ref<const std::string&>()) + " of " + owner) ||
                !add(name->get_ref<const std::string&>(), type, Member(p, "value")))
                return false;
        }
        return true;
    }
    if (props->is_object()) {
        // Maps from before Tiled 1.2: a name-to-value object, types apart.
        const json* types = Member(node, "propertytypes");
        for (const auto& [key, value] : props->items()) {
            std::string type;
            // Each type is looked up under the same name in propertytypes. A name missing there is
            // untyped, and a type that is not text is refused.
            if (types && !JsonText(r, *types, key.c_str(), type, "the property types of " + owner)) return false;
            // A null value counts as missing.
            if (!add(key, type, value.is_null() ? nullptr : &value)) return false;
        }
        return true;
    }
    return r.Fail("the properties of " + owner + " are damaged");
}

// Tiles come either as an array of objects with ids or, in the older form, as an object keyed by
// id. Any other kind of "tiles" value is passed over.
bool JsonTilesetBody(const Reader& r, const json& ts, MapTileset& out) {
    if (!JsonText(r, ts, "name", out.name, "a tileset")) return false;
    const std::string owner = "tileset " + Quote(out.name);
    long long tileW, tileH, spacing, margin, count;
    if (!JsonInt(r, ts, "tilewidth", 0, tileW, owner) || !JsonInt(r, ts, "tileheight", 0, tileH, owner) ||
        !JsonInt(r, ts, "spacing", 0, spacing, owner) || !JsonInt(r, ts, "margin", 0, margin, owner) ||
        !JsonInt(r, ts, "tilecount", 0, count, owner))
        return false;
    if (!CheckTilesetShape(r, out.name, tileW, tileH, spacing, margin)) return false;
    if (const json* tiles = Member(ts, "tiles"); tiles && tiles->is_array()) {
        for (const json& tile : *tiles) {
            if (Member(tile, "image")) return r.Fail(owner + " is a collection of images; levels need one tileset image");
            if (Member(tile, "width") || Member(tile, "height"))
                return r.Fail(owner + " has a tile with its own sub-rectangle, which levels cannot draw");
            std::string cls;
            if (!ReadClass(JsonField(r, tile, "a tile of " + owner), cls)) return false;
            long long id = -1;
            if (!cls.empty() && !JsonInt(r, tile, "id", -1, id, owner)) return false;
            if (!KeepTileClass(r, owner, id, std::move(cls), out)) return false;
        }
    } else if (tiles && tiles->is_object()) {
        // Tilesets from before Tiled 1.2: an id-to-tile object.
        for (const auto& [key, tile] : tiles->items()) {
            std::string cls;
            if (!ReadClass(JsonField(r, tile, "a tile of " + owner), cls)) return false;
            long long id = -1;
            // A key that is not a whole number becomes -1, so KeepTileClass refuses a classed tile
            // under it.
            if (!cls.empty() && !ParseWholeInt(key, 0, UINT32_MAX, id)) id = -1;
            if (!KeepTileClass(r, owner, id, std::move(cls), out)) return false;
        }
    }
    std::string image, trans;
    if (!JsonText(r, ts, "image", image, owner) || !JsonText(r, ts, "transparentcolor", trans, owner)) return false;
    // An empty or absent image refuses the tileset.
    if (image.empty()) return r.Fail(owner + " has no image");
    out.imagePath = Join(r.folder, image);
    if (!trans.empty()) {
        MapColour c;
        if (!ParseColour(trans, c)) return r.Fail(owner + " has the damaged transparent colour " + Quote(trans));
        out.transparent = c;
    }
    out.declaredTileCount = count > 0 && count <= UINT32_MAX ? static_cast<uint32_t>(count) : 0;
    out.origin = r.file;
    return true;
}

// The object must itself be a JSON object. Checks run in order (name, class, template, shape
// kinds, numbers, then FinishObject and properties), so the first problem found is the one
// reported.
bool JsonObject(const Reader& r, const json& o, const std::string& owner, float ox, float oy, MapObject& object) {
    if (!o.is_object()) return r.Fail("an object of " + owner + " is damaged");
    // The id is used only in messages, shown through Describe, or as "?" when absent.
    const json* id = Member(o, "id");
    if (!JsonText(r, o, "name", object.name, "an object (id " + (id ? Describe(*id) : std::string("?")) + ") of " + owner))
        return false;
    const std::string what = "object " + Quote(object.name) + " (id " + (id ? Describe(*id) : std::string("?")) + ")";
    if (!ReadClass(JsonField(r, o, what), object.type)) return false;
    if (Member(o, "template"))
        return r.Fail(what + " comes from a template; detach it (Tiled: Replace with template's copy)");
    if (Member(o, "polygon") || Member(o, "polyline") || Member(o, "text"))
        return r.Fail(what + " is a polygon, polyline or text; levels take rectangles, ellipses, points and tiles");
    float rotation = 0;
    long long gid = 0;
    if (!JsonFloat(r, o, "x", object.x, what) || !JsonFloat(r, o, "y", object.y, what) ||
        !JsonFloat(r, o, "width", object.width, what) || !JsonFloat(r, o, "height", object.height, what) ||
        !JsonFloat(r, o, "rotation", rotation, what) || !JsonInt(r, o, "gid", 0, gid, what))
        return false;
    if (!FinishObject(r, what, rotation, gid, ox, oy, object)) return false;
    return JsonProperties(r, o, what, object.properties);
}

// String data is csv or base64 text, with its encoding and compression given on the layer. Array
// data holds one plain id per cell.
bool JsonTileData(const Reader& r, const json& node, MapLayer& layer, const TiledMap& map) {
    const std::string owner = "tile layer " + Quote(layer.name);
    if (Member(node, "chunks")) return r.Fail(owner + " is stored in chunks (an infinite map)");
    long long w, h;
    // Absent sizes default to the map's, as in the XML reader.
    if (!JsonInt(r, node, "width", map.width, w, owner) || !JsonInt(r, node, "height", map.height, h, owner))
        return false;
    if (!CheckLayerSize(r, layer.name, w, h, map)) return false;
    layer.width = static_cast<int32_t>(w);
    layer.height = static_cast<int32_t>(h);
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    const json* data = Member(node, "data");
    if (!data) return r.Fail(owner + " has no data");
    if (data->is_string()) {
        std::string encoding, compression;
        if (!JsonText(r, node, "encoding", encoding, owner) || !JsonText(r, node, "compression", compression, owner))
            return false;
        // String data with an empty encoding is refused by DecodeTileData as an unknown encoding.
        return DecodeTileData(r, layer.name, encoding, compression, data->get_ref<const std::string&>(), cells, layer.gids);
    }
    if (!data->is_array()) return r.Fail(owner + " has damaged data " + Describe(*data));
    // The count is compared before any element is read, so a short or long list fails at once.
    if (data->size() != cells)
        return r.Fail(owner + " has " + std::to_string(data->size()) + " tiles for " + std::to_string(cells) + " cells");
    layer.gids.reserve(cells);
    for (const json& v : *data) {
        // Each id must be a non-negative integer up to UINT32_MAX. A negative number is stored as
        // signed and fails the unsigned test.
        if (!v.is_number_unsigned() || v.get<uint64_t>() > UINT32_MAX)
            return r.Fail(owner + " has the damaged tile " + Describe(v));
        layer.gids.push_back(static_cast<uint32_t>(v.get<uint64_t>()));
    }
    return true;
}

// The list must be an array of objects. Unlike the XML reader, which passes over unknown tags, an
// unknown layer type here is refused. A group without "layers" adds nothing.
bool JsonLayers(const Reader& r, const json& list, float offsetX, float offsetY, int depth, TiledMap& map) {
    if (depth > kMaxGroupDepth) return r.Fail("the layer groups nest too deep");
    if (!list.is_array()) return r.Fail("the layer list is damaged");
    for (const json& node : list) {
        if (!node.is_object()) return r.Fail("a layer is damaged");
        MapLayer layer;
        std::string type;
        if (!JsonText(r, node, "name", layer.name, "a layer")) return false;
        const std::string owner = "layer " + Quote(layer.name);
        if (!JsonText(r, node, "type", type, owner)) return false;
        float ox = 0, oy = 0;
        if (!JsonFloat(r, node, "offsetx", ox, owner) || !JsonFloat(r, node, "offsety", oy, owner)) return false;
        // Summed before the group test, so nested groups pass on the total.
        ox += offsetX;
        oy += offsetY;
        if (type == "group") {
            const json* children = Member(node, "layers");
            if (children && !JsonLayers(r, *children, ox, oy, depth + 1, map)) return false;
            continue;
        }
        if (!JsonProperties(r, node, owner, layer.properties)) return false;
        if (type == "tilelayer") {
            layer.kind = MapLayer::Kind::Tile;
            if (ox != 0.0f || oy != 0.0f)
                return r.Fail("tile layer " + Quote(layer.name) + " is offset; levels draw tiles on the grid");
            if (!JsonTileData(r, node, layer, map)) return false;
        } else if (type == "objectgroup") {
            layer.kind = MapLayer::Kind::Object;
            if (const json* objects = Member(node, "objects")) {
                if (!objects->is_array()) return r.Fail("the objects of " + owner + " are damaged");
                for (const json& o : *objects) {
                    MapObject object;
                    if (!JsonObject(r, o, owner, ox, oy, object)) return false;
                    layer.objects.push_back(std::move(object));
                }
            }
        } else if (type == "imagelayer") {
            layer.kind = MapLayer::Kind::Image;
            float x = 0, y = 0;
            if (!JsonFloat(r, node, "x", x, owner) || !JsonFloat(r, node, "y", y, owner)) return false;
            // As in the XML reader: the summed offsets plus the layer's own x and y.
            layer.x = ox + x;
            layer.y = oy + y;
            std::string image, trans;
            if (!JsonText(r, node, "image", image, owner) || !JsonText(r, node, "transparentcolor", trans, owner))
                return false;
            // An image layer with no image keeps an empty path.
            if (!image.empty()) layer.imagePath = Join(r.folder, image);
            if (!trans.empty()) {
                MapColour c;
                if (!ParseColour(trans, c)) return r.Fail(owner + " has the damaged transparent colour " + Quote(trans));
                layer.transparent = c;
            }
        } else {
            return r.Fail(owner + " has the unknown type " + Quote(type));
        }
        map.layers.push_back(std::move(layer));
    }
    return true;
}

// The root must be an object whose type is "map". Tilesets and layers are optional, and an absent
// list reads as empty.
bool ReadJsonMap(const Reader& r, const std::string& text, TiledMap& map) {
    json root;
    if (!ParseJson(r, text, root, "map")) return false;
    const std::string owner = "the map";
    std::string type, orientation;
    if (!JsonText(r, root, "type", type, owner)) return false;
    if (type != "map") return r.Fail("the JSON is not a Tiled map (its type is not \"map\")");
    long long tileW, tileH, w, h;
    bool infinite = false;
    if (!JsonInt(r, root, "tilewidth", 0, tileW, owner) || !JsonInt(r, root, "tileheight", 0, tileH, owner) ||
        !JsonInt(r, root, "width", 0, w, owner) || !JsonInt(r, root, "height", 0, h, owner) ||
        !JsonText(r, root, "orientation", orientation, owner) || !JsonFlag(r, root, "infinite", infinite, owner))
        return false;
    if (!CheckMapHeader(r, orientation, infinite, tileW, tileH, w, h, map)) return false;
    if (const json* sets = Member(root, "tilesets")) {
        if (!sets->is_array()) return r.Fail("the tileset list is damaged");
        for (const json& ts : *sets) {
            MapTileset set;
            long long first;
            std::string source;
            if (!JsonInt(r, ts, "firstgid", 0, first, "a tileset") || !JsonText(r, ts, "source", source, "a tileset"))
                return false;
            // The same bounds as in the XML reader: at least 1, and below the flag bits.
            if (first < 1 || first > static_cast<long long>(~kGidFlagMask))
                return r.Fail("a tileset has the first tile id " + std::to_string(first));
            if (!source.empty()) {
                if (!ReadTilesetFile(r, Join(r.folder, source), set)) return false;
            } else if (!JsonTilesetBody(r, ts, set)) {
                return false;
            }
            set.firstGid = static_cast<uint32_t>(first);
            map.tilesets.push_back(std::move(set));
        }
    }
    const json* layers = Member(root, "layers");
    return layers ? JsonLayers(r, *layers, 0.0f, 0.0f, 0, map) : true;
}

// An external tileset, .tsx or JSON, whichever the file holds. It shares
// the map's text budget, so many references to one big file stay bounded.
bool ReadTilesetFile(const Reader& from, const std::string& path, MapTileset& out) {
    // A fresh Reader names the tileset's path and folder, so messages and image paths follow that
    // file, while error and budget stay shared with the map.
    const Reader r{path, FolderOf(path), from.error, from.budget};
    std::string text, why;
    // LoadFile reads at most what remains of the allowance, and PrepareText charges it. The format
    // is decided by content, not by the file's extension.
    if (!LoadFile(path, r.budget->textBytes, text, why) || !PrepareText(*r.budget, text, why))
        return r.Fail("the tileset file " + why);
    if (StartsAsXml(text)) {
        pugi::xml_document doc;
        // text lives to the end of this scope, longer than doc, as in-place parsing needs.
        if (!ParseXml(r, text, doc)) return false;
        const pugi::xml_node ts = doc.child("tileset");
        if (!ts) return r.Fail("no <tileset> element; this is not a Tiled tileset");
        return XmlTilesetBody(r, ts, out);
    }
    json root;
    if (!ParseJson(r, text, root, "tileset")) return false;
    return JsonTilesetBody(r, root, out);
}

}  // namespace

// Blanks are skipped. Each symbol adds six bits and each whole byte is emitted, so four symbols
// give three bytes. At most two '=' are allowed, and only at the end.
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    // Three bytes for every four symbols; only an estimate when blanks are present.
    out.reserve(text.size() / 4 * 3);
    uint32_t buffer = 0;
    int bits = 0, padding = 0;
    size_t symbols = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') {
            ++padding;
            ++symbols;
            // Padding counts as a symbol for the length test below, and a third '=' is refused.
            if (padding > 2) return false;
            continue;
        } else {
            return false;
        }
        if (padding > 0) return false;  // data after the padding
        ++symbols;
        buffer = (buffer << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(buffer >> bits));
            // Only the bits not yet emitted are kept, at most 7, so the buffer never holds more
            // than 13.
            buffer &= (1u << bits) - 1;
        }
    }
    // Whole groups of four, or an unpadded tail that still carries bytes.
    if (padding > 0 && symbols % 4 != 0) return false;
    // Without padding, a tail of one symbol carries six bits, less than a byte, and is refused.
    // Tails of two and three symbols give one and two bytes.
    if (padding == 0 && symbols % 4 == 1) return false;
    return true;
}

// out receives whatever was inflated even when the result is false. Only the return value says the
// stream was whole and within the limit.
bool Inflate(const std::vector<uint8_t>& in, size_t limit, std::vector<uint8_t>& out) {
    std::string plain;
    const bool done = InflateInto(in.data(), in.size(), limit, plain) == InflateResult::Done;
    out.assign(plain.begin(), plain.end());
    return done;
}

bool ReadTiledMapText(const std::string& path, std::string text, TiledMap& map, std::string& error) {
    // The map is reset and its path set first, so even a failed read leaves the path recorded and
    // no data from an earlier map.
    map = TiledMap{};
    map.path = path;
    // Each map read gets a fresh Budget.
    Budget budget;
    const Reader r{path, FolderOf(path), &error, &budget};
    std::string why;
    if (!PrepareText(budget, text, why)) return r.Fail("the map file " + why);
    // text is this call's own copy, so gunzipping and in-place XML parsing may change it.
    if (!(StartsAsXml(text) ? ReadXmlMap(r, text, map) : ReadJsonMap(r, text, map))) return false;
    // Runs only after a complete read, so every tileset is known.
    ApplyTileClasses(map);
    return true;
}

// A load failure is reported here directly, with the path as given rather than shortened by Fail,
// and with the map reset as ReadTiledMapText would reset it.
bool ReadTiledMap(const std::string& path, TiledMap& map, std::string& error) {
    std::string text, why;
    // The whole allowance is the limit for the map file itself.
    if (!LoadFile(path, kMaxMapTextBytes, text, why)) {
        map = TiledMap{};
        map.path = path;
        error = path + ": the map file " + why;
        return false;
    }
    return ReadTiledMapText(path, std::move(text), map, error);
}
