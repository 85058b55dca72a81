// The packer run as a program: its output is read back with a small parser
// written here from the file layout alone, so a shared mistake between the
// packer and the engine's reader cannot hide.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <string>
#include <vector>

#include "support/Process.h"
#include "tools/PngFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One directory entry as this parser sees it: the name, the 8-byte position read from the
// directory, and the bytes ParseClf cuts out of the file for it.
struct ParsedLump {
    std::string name;
    uint64_t position = 0;
    Bytes body;  // from its position to the next lump's (or the file's end)
};

// ok is set only after the header, every directory entry and every body range have passed their
// bounds checks, so a test must check it before trusting header or lumps.
struct ParsedFile {
    bool ok = false;
    std::string header;
    std::vector<ParsedLump> lumps;
};

// Little-endian: the loop starts at the last byte, so the first byte ends up lowest; bytes 30 00
// 00 00 give 48. The caller must have checked that all n bytes lie inside d.
uint64_t ReadLE(const std::string& d, size_t at, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(d[at + i]);
    return v;
}

// Header, count, directory, bodies; every read checked against the size.
ParsedFile ParseClf(const std::string& d) {
    ParsedFile f;
    // Under 20 bytes there is no room for the 16-byte header and the 4-byte count, so the result
    // stays not ok.
    if (d.size() < 20) return f;
    f.header = d.substr(0, 16);
    // The count comes from the file, so the loop stops at the first entry that would run past the
    // end instead of trusting it.
    const uint64_t count = ReadLE(d, 16, 4);
    size_t at = 20;
    for (uint64_t i = 0; i < count; ++i) {
        // Each entry is a 1-byte name length, the name, and an 8-byte position. The length byte
        // and then the whole entry are checked before anything is read.
        if (at + 1 > d.size()) return f;
        const size_t len = static_cast<uint8_t>(d[at]);
        if (at + 1 + len + 8 > d.size()) return f;
        ParsedLump l;
        l.name = d.substr(at + 1, len);
        l.position = ReadLE(d, at + 1 + len, 8);
        at += 1 + len + 8;
        f.lumps.push_back(l);
    }
    for (size_t i = 0; i < f.lumps.size(); ++i) {
        const uint64_t begin = f.lumps[i].position;
        // A body has no stored size. It runs to the next entry's position, or for the last entry
        // to the end of the file, so positions must rise in directory order.
        const uint64_t end = i + 1 < f.lumps.size() ? f.lumps[i + 1].position : d.size();
        // Refuses a body that starts inside the header or directory (before at), positions that go
        // backwards, and ends past the file.
        if (begin < at || begin > end || end > d.size()) return f;
        f.lumps[i].body.assign(d.begin() + begin, d.begin() + end);
    }
    f.ok = true;
    return f;
}

// Writes the low n bytes of v, lowest first, matching ReadLE. A negative offset cast to uint32_t
// comes out as its two's complement: -2 as FE FF FF FF.
void Put(Bytes& b, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The 10-byte type field: the name padded with zero bytes, or cut at 10 bytes if it is longer.
void PutType(Bytes& b, const std::string& t) {
    for (size_t i = 0; i < 10; ++i) b.push_back(i < t.size() ? t[i] : 0);
}
// A SCRIPT body is the type field, a 4-byte source length, then the source unchanged; "return 1"
// gives 10 + 4 + 8 = 22 bytes.
Bytes ScriptBody(const std::string& src) {
    Bytes b;
    PutType(b, "SCRIPT");
    Put(b, src.size(), 4);
    b.insert(b.end(), src.begin(), src.end());
    return b;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

using Pixel = TestPixel;

// A 3 x 2 picture, every pixel different, one half transparent so a
// premultiplying decoder would show; rows listed top first.
const Pixel kPicture[2][3] = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
    {{10, 20, 30, 128}, {200, 100, 50, 255}, {1, 2, 3, 0}},
};

// Flattens kPicture in its listed order, top row first, into the 3 x 2 PNG that the manifests
// pack.
bool SavePicture(const std::string& path) {
    std::vector<Pixel> pixels;
    for (const auto& row : kPicture) pixels.insert(pixels.end(), std::begin(row), std::end(row));
    return SavePng(path, 3, 2, pixels);
}

// The IMAGE body the packer must write for pic.png with these manifest options. It holds the type
// field, a 1-byte storage kind, then 4-byte fields for the frame size, the offset, the picture
// size and the pixel byte count, then the pixels and the hitboxes.
Bytes ImageBody(int frameW, int frameH, int offX, int offY,
                const std::vector<std::vector<uint16_t>>& hitboxes) {
    Bytes b;
    PutType(b, "IMAGE");
    Put(b, 1, 1);  // raw RGBA
    Put(b, static_cast<uint32_t>(frameW), 4);
    Put(b, static_cast<uint32_t>(frameH), 4);
    Put(b, static_cast<uint32_t>(offX), 4);
    Put(b, static_cast<uint32_t>(offY), 4);
    Put(b, 3, 4);
    Put(b, 2, 4);
    // 3 x 2 pixels of 4 bytes each: 24 bytes of pixel data follow.
    Put(b, 3 * 2 * 4, 4);
    // Bottom row of the picture first.
    for (auto row = std::rbegin(kPicture); row != std::rend(kPicture); ++row)
        for (const Pixel& p : *row) b.insert(b.end(), {p.r, p.g, p.b, p.a});
    // Hitboxes are a 1-byte count, then each box as four 2-byte values in manifest order (L T R
    // B); 65535 is the largest value that fits.
    Put(b, hitboxes.size(), 1);
    for (const auto& h : hitboxes)
        for (uint16_t v : h) Put(b, v, 2);
    return b;
}

// The body pal.txt (written by the fixture) must give; strip.png gives the
// same with the set names of its manifest line.
Bytes PaletteBody(const std::string& fire = "Fire", const std::string& ice = "Ice") {
    Bytes b;
    PutType(b, "PALETTE");
    // Two base colours of 3 bytes each, RGB without alpha: the red and the 0 0 254 blue of
    // pal.txt.
    Put(b, 2, 4);
    b.insert(b.end(), {255, 0, 0, 0, 0, 254});
    // Then the number of swap sets. Each set is a 1-byte name length, the name, and one RGB colour
    // per base colour.
    Put(b, 2, 4);
    Put(b, fire.size(), 1);
    b.insert(b.end(), fire.begin(), fire.end());
    b.insert(b.end(), {255, 128, 0, 1, 2, 3});
    Put(b, ice.size(), 1);
    b.insert(b.end(), ice.begin(), ice.end());
    b.insert(b.end(), {10, 20, 30, 40, 50, 60});
    return b;
}

// The packer's own path goes first, then the given arguments, run with default process options.
ProcessResult RunPack(const std::vector<std::string>& args) {
    std::vector<std::string> argv{IRONVALE_CLFPACK};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, ProcessOptions{});
}

// An unreadable directory gives an empty list. The tests count entries to find temporary files
// left behind.
std::vector<std::string> ListDir(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

class ClfPackTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder whose src/ holds three scripts (one empty),
    // art/pic.png, a palette strip, and the same palette as a text table.
    void SetUp() override {
        dir_ = MakeTempDir("clfpack");
        ASSERT_FALSE(dir_.empty());
        ASSERT_EQ(0, system(("mkdir -p " + dir_ + "/src/art").c_str()));
        WriteText(dir_ + "/src/b.lua", "print('b')\n");
        WriteText(dir_ + "/src/a.lua", "return 1");
        WriteText(dir_ + "/src/empty.lua", "");
        ASSERT_TRUE(SavePicture(dir_ + "/src/art/pic.png"));
        // pal.txt below as a strip: base row, then Fire and Ice. Alpha is
        // ignored, so it varies here.
        ASSERT_TRUE(SavePng(dir_ + "/src/strip.png", 2, 3,
                            {{255, 0, 0, 255}, {0, 0, 254, 0},
                             {255, 128, 0, 7}, {1, 2, 3, 255},
                             {10, 20, 30, 255}, {40, 50, 60, 128}}));
        WriteText(dir_ + "/src/pal.txt",
                  "# two base colours, two swap sets\n"
                  "base 255 0 0\n"
                  "base 0 0 254   # blue\n"
                  "set Fire\n"
                  "  255 128 0\n"
                  "  1 2 3\n"
                  "set Ice\n"
                  "  10 20 30\n"
                  "  40 50 60\n");
    }
    void TearDown() override {
        // rm -rf also removes everything the packer wrote. A failure is reported but does not stop
        // the other tests.
        if (system(("rm -rf " + dir_).c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
    }
    std::string dir_;
};

// Every entry kind and option goes into one archive, which is checked byte for byte against bodies
// built here, in byte order of the names.
TEST_F(ClfPackTest, PacksEveryKindInByteOrderWithExactBodies) {
    // Manifest order is not byte order; "A|x" < "a.lua" < "b.lua" < "b.lua2",
    // and a UTF-8 name's high bytes sort after every ASCII name.
    WriteText(dir_ + "/src/game.txt",
              "# test archive\n"
              "script b.lua b.lua\n"
              "script \xC3\xA9.lua a.lua\n"
              "\n"
              "image A|x art/pic.png offset 4 -2 frame 16 12 hitbox 0 1 2 3 hitbox 65535 0 7 9\n"
              "script a.lua   a.lua   # trailing comment\n"
              "script b.lua2 empty.lua\n"
              "palette pal pal.txt\n"
              "image plain art/pic.png\n");
    const std::string out = dir_ + "/game.clf";
    const ProcessResult r = RunPack({dir_ + "/src/game.txt", out});
    ASSERT_EQ(0, r.exitStatus) << r.err;

    const std::string data = ReadFile(out);
    const ParsedFile f = ParseClf(data);
    ASSERT_TRUE(f.ok);
    // The header is the 14-character text plus two zero bytes; the std::string constructor with a
    // length keeps the zeros.
    EXPECT_EQ(std::string("IRONVALE CLF 1\0\0", 16), f.header);

    struct Expected {
        std::string name;
        Bytes body;
    };
    const Expected expected[] = {
        {"A|x", ImageBody(16, 12, 4, -2, {{0, 1, 2, 3}, {65535, 0, 7, 9}})},
        {"a.lua", ScriptBody("return 1")},
        {"b.lua", ScriptBody("print('b')\n")},
        {"b.lua2", ScriptBody("")},
        {"pal", PaletteBody()},
        // No frame given: the frame is the image itself, offset 0, no hitboxes.
        {"plain", ImageBody(3, 2, 0, 0, {})},
        {"\xC3\xA9.lua", ScriptBody("return 1")},
    };
    // Counts are compared first, so the loop can pair entry i with expected[i], and a missing or
    // extra lump shows here.
    ASSERT_EQ(std::size(expected), f.lumps.size());
    for (size_t i = 0; i < f.lumps.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(expected[i].name, f.lumps[i].name);
        EXPECT_EQ(expected[i].body, f.lumps[i].body);
    }
    // The first body follows the directory directly.
    EXPECT_EQ(20u + (1 + 3 + 8) + (1 + 5 + 8) * 2 + (1 + 6 + 8) + (1 + 3 + 8) + (1 + 5 + 8) +
                  (1 + 6 + 8),
              f.lumps[0].position);
    EXPECT_EQ(2u, ListDir(dir_).size());  // no temporary file left behind
}

// A strip PNG, with its set names on the manifest line, must pack to exactly the body that the
// text table gives.
TEST_F(ClfPackTest, PaletteStripGivesTheSameBodyAsTheTextTable) {
    const std::string longName(63, 'L');
    WriteText(dir_ + "/src/m.txt",
              "palette fromstrip strip.png set Fire set Ice\n"
              "palette long strip.png set " + longName + " set Ice\n");
    const ProcessResult r = RunPack({dir_ + "/src/m.txt", dir_ + "/o.clf"});
    ASSERT_EQ(0, r.exitStatus) << r.err;
    const ParsedFile f = ParseClf(ReadFile(dir_ + "/o.clf"));
    ASSERT_TRUE(f.ok);
    ASSERT_EQ(2u, f.lumps.size());
    EXPECT_EQ("fromstrip", f.lumps[0].name);
    EXPECT_EQ(PaletteBody(), f.lumps[0].body);
    // A 63-byte name, the longest a palette lump holds, is kept whole.
    EXPECT_EQ(PaletteBody(longName, "Ice"), f.lumps[1].body);
}

// The help must name every manifest form and option, and asking for it is a success.
TEST_F(ClfPackTest, HelpDescribesTheManifestAndSucceeds) {
    const ProcessResult r = RunPack({"--help"});
    EXPECT_EQ(0, r.exitStatus);
    for (const char* word : {"script NAME FILE", "image NAME FILE.png", "offset X Y", "frame W H",
                             "hitbox L T R B", "bottom row of the picture first",
                             "compress dxt1|dxt1a|dxt3|dxt5", "onepixel", "palette NAME FILE.png [set NAME]"})
        EXPECT_NE(std::string::npos, r.out.find(word)) << word;
    // IMAGE lumps hold the rows bottom first (GL's row order); the help
    // must not promise the PNG's order.
    EXPECT_EQ(std::string::npos, r.out.find("top row of the picture first"));
    // With no arguments at all the packer exits with 2, apart from the 1 it gives for bad input.
    EXPECT_EQ(2, RunPack({}).exitStatus);
}

// One bad manifest and the pieces its error must contain; paletteTable stays empty for cases that
// do not use bad-pal.txt.
struct BadManifest {
    const char* label;
    std::string text;
    std::vector<std::string> messageParts;  // each must appear in the error
    std::string paletteTable = {};          // written as src/bad-pal.txt
};

// Each case must exit with 1, name the file and line, leave the earlier output untouched, and
// leave no temporary file beside it.
TEST_F(ClfPackTest, RefusesBadManifestsNamingTheLineAndKeepsTheOldOutput) {
    const BadManifest cases[] = {
        {"duplicate", "script a.lua a.lua\nscript b.lua b.lua\nscript a.lua b.lua\n",
         {"bad.txt:3:", "duplicate", "'a.lua'", "line 1"}},
        {"missing script", "script a.lua a.lua\n\nscript gone.lua missing.lua\n",
         {"bad.txt:3:", "missing.lua"}},
        {"missing image", "image pic art/nothing.png\n", {"bad.txt:1:", "nothing.png"}},
        {"not an image", "image pic a.lua\n", {"bad.txt:1:", "a.lua"}},
        {"long name", "script " + std::string(256, 'n') + " a.lua\n", {"bad.txt:1:", "255"}},
        {"unknown kind", "# ok\nsound s a.lua\n", {"bad.txt:2:", "sound"}},
        {"script arguments", "script a.lua\n", {"bad.txt:1:", "script NAME FILE"}},
        {"hitbox too big", "image p art/pic.png hitbox 0 0 65536 1\n", {"bad.txt:1:", "65536"}},
        {"hitbox short", "image p art/pic.png hitbox 0 0 1\n", {"bad.txt:1:", "hitbox"}},
        {"bad option", "image p art/pic.png scale 2\n", {"bad.txt:1:", "scale"}},
        {"zero frame", "image p art/pic.png frame 0 4\n", {"bad.txt:1:", "frame"}},
        {"missing palette", "palette p none.txt\n", {"bad.txt:1:", "none.txt"}},
        {"palette set short", "palette p bad-pal.txt\n", {"bad.txt:1:", "bad-pal.txt:3:", "'S'"},
         "base 1 2 3\nbase 4 5 6\nset S\n7 8 9\n"},
        {"palette channel", "palette p bad-pal.txt\n", {"bad-pal.txt:2:", "256"},
         "base 1 2 3\nbase 4 256 6\n"},
        {"palette colour first", "palette p bad-pal.txt\n", {"bad-pal.txt:1:", "set"},
         "1 2 3\n"},
        {"palette long set name", "palette p bad-pal.txt\n", {"bad-pal.txt:2:", "63"},
         "base 1 2 3\nset " + std::string(64, 's') + "\n1 1 1\n"},
        {"palette duplicate set", "palette p bad-pal.txt\n", {"bad-pal.txt:4:", "'S'"},
         "base 1 2 3\nset S\n1 1 1\nset S\n1 1 1\n"},
        {"unknown compression", "image p art/pic.png compress dxt2\n", {"bad.txt:1:", "dxt2"}},
        {"compression without kind", "image p art/pic.png compress\n", {"bad.txt:1:", "compress"}},
        {"two storages", "\nimage p art/pic.png compress dxt1 onepixel\n", {"bad.txt:2:", "onepixel"}},
        {"strip rows without names", "palette p strip.png set A\n",
         {"bad.txt:1:", "strip.png", "2 swap row(s)", "1 set(s)"}},
        {"strip names without rows", "palette p strip.png set A set B set C\n",
         {"bad.txt:1:", "strip.png", "3 set(s)"}},
        {"strip set without name", "palette p strip.png set A set\n", {"bad.txt:1:", "'set' needs a name"}},
        {"strip long set name", "palette p strip.png set A set " + std::string(64, 's') + "\n",
         {"bad.txt:1:", "64 bytes", "63"}},
        {"strip duplicate set", "palette p strip.png set A set A\n", {"bad.txt:1:", "duplicate set 'A'"}},
        {"strip option", "palette p strip.png colour A\n", {"bad.txt:1:", "colour"}},
        {"set on a text table", "palette p pal.txt set A\n", {"bad.txt:1:", ".png"}},
        {"missing strip", "palette p nothing.png\n", {"bad.txt:1:", "nothing.png"}},
    };
    const std::string out = dir_ + "/out.clf";
    for (const BadManifest& c : cases) {
        SCOPED_TRACE(c.label);
        // The output is reset to "old" before each run, so a file written by an earlier case
        // cannot hide a failure.
        WriteText(out, "old");
        WriteText(dir_ + "/src/bad.txt", c.text);
        // Written every time, empty when unused, so no case reads the previous case's table.
        WriteText(dir_ + "/src/bad-pal.txt", c.paletteTable);
        const ProcessResult r = RunPack({dir_ + "/src/bad.txt", out});
        EXPECT_EQ(1, r.exitStatus);
        for (const std::string& part : c.messageParts)
            EXPECT_NE(std::string::npos, r.err.find(part)) << part << " not in: " << r.err;
        EXPECT_EQ("old", ReadFile(out));
        // dir_ must hold only src and out.clf.
        EXPECT_EQ(2u, ListDir(dir_).size());  // no temporary file left behind
    }
}

// 255 is the largest length the 1-byte name field holds; the 256-byte name among the bad manifests
// is refused.
TEST_F(ClfPackTest, NameOf255BytesIsAccepted) {
    const std::string name(255, 'z');
    WriteText(dir_ + "/src/m.txt", "script " + name + " a.lua\n");
    const ProcessResult r = RunPack({dir_ + "/src/m.txt", dir_ + "/o.clf"});
    ASSERT_EQ(0, r.exitStatus) << r.err;
    const ParsedFile f = ParseClf(ReadFile(dir_ + "/o.clf"));
    ASSERT_TRUE(f.ok);
    ASSERT_EQ(1u, f.lumps.size());
    EXPECT_EQ(name, f.lumps[0].name);
    EXPECT_EQ(ScriptBody("return 1"), f.lumps[0].body);
}

// --list prints one line per lump (name, type, size) and then a total; a damaged archive gives
// exactly one stderr line and exit status 1.
TEST_F(ClfPackTest, ListGivesEachLumpAndATotalOrOneLineNamingTheFault) {
    // Two scripts: the directory (header 20 bytes, entries of 14) ends at
    // byte 48; "a.lua" takes 22 bytes from there, "b.lua" 25.
    WriteText(dir_ + "/src/m.txt", "script a.lua a.lua\nscript b.lua b.lua\n");
    ASSERT_EQ(0, RunPack({dir_ + "/src/m.txt", dir_ + "/good.clf"}).exitStatus);
    const std::string good = ReadFile(dir_ + "/good.clf");
    // 48 bytes of header and directory plus the two bodies, 22 + 25.
    ASSERT_EQ(good.size(), 95u);
    const ProcessResult listed = RunPack({"--list", dir_ + "/good.clf"});
    EXPECT_EQ(0, listed.exitStatus) << listed.err;
    EXPECT_EQ(listed.out,
              "a.lua  SCRIPT            22\n"
              "b.lua  SCRIPT            25\n"
              "2 lumps, 47 bytes (the whole file: 95 bytes)\n");

    // A copy of the good archive with bytes written over it at offset at. a.lua's entry starts at
    // 20, with its name at 21 and its position at 26; b.lua's starts at 34, with its name at 35
    // and its position at 40.
    auto with = [&](size_t at, const std::string& bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
    // Cutting at 40 ends inside b.lua's entry. Cutting at 75 leaves b.lua, which starts at 48 + 22
    // = 70, with 5 bytes. Writing 0x30 at 40 moves b.lua to 48, where a.lua starts. "c" at 21
    // renames the first lump c.lua, which then sorts after b.lua.
    const struct {
        const char* what;
        std::string file;
        const char* reason;
    } cases[] = {
        {"empty", "", "is 0 bytes, too short for a lump file's 20-byte header"},
        {"count past the file", with(16, std::string("\xff\xff\0\0", 4)), "claims 65535 lumps"},
        {"directory cut short", good.substr(0, 40), "has a directory cut short at entry 2 of 2"},
        {"lump past the end", with(40, std::string("\0\0\0\x01\0\0\0\0", 8)), "puts lump 'b.lua' at byte 16777216, outside the lumps"},
        {"lump inside the directory", with(26, std::string("\x05\0\0\0\0\0\0\0", 8)), "puts lump 'a.lua' at byte 5"},
        {"names out of order", with(21, "c"), "lists lump 'b.lua' after 'c.lua'"},
        {"two lumps at one place", with(40, std::string("\x30\0\0\0\0\0\0\0", 8)), "where another starts (byte 48)"},
        {"type field cut short", good.substr(0, 75), "has lump 'b.lua' of 5 bytes, too short for its 10-byte type field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(dir_ + "/bad.clf", c.file);
        const ProcessResult r = RunPack({"--list", dir_ + "/bad.clf"});
        EXPECT_EQ(1, r.exitStatus);
        EXPECT_EQ("", r.out);
        // rfind from position 0 matches only at the start, so the line must begin with the program
        // name and the archive's path.
        EXPECT_EQ(0u, r.err.rfind("clfpack: " + dir_ + "/bad.clf: ", 0)) << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.reason)) << r.err;
        // Exactly one newline: the whole complaint is a single line.
        EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << r.err;
    }
    // A missing archive is an error (1); --list without a file is a usage error (2).
    EXPECT_EQ(1, RunPack({"--list", dir_ + "/nothing.clf"}).exitStatus);
    EXPECT_EQ(2, RunPack({"--list"}).exitStatus);
}

}  // namespace
