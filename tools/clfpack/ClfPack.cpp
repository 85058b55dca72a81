// clfpack: writes a lump file (.clf) from a manifest. See kUsage.

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "pack/ImageLump.h"
#include "pack/LevelLumps.h"
#include "pack/LumpWriter.h"
#include "pack/Manifest.h"
#include "pack/PaletteLump.h"

namespace {

// Printed to standard output for --help or -h, where it is the only argument, and exit 0. Printed
// to standard error for any command line that main does not recognise, and exit 2. Its text is the
// only user-facing description of the manifest and of the level forms.
const char kUsage[] =
    "Usage: clfpack MANIFEST OUTPUT.clf\n"
    "       clfpack --map MAP OUTPUT.clf\n"
    "       clfpack --lineart MANIFEST OUTPUT.clf\n"
    "       clfpack --list FILE.clf\n"
    "       clfpack --help\n"
    "\n"
    "Packs the lumps listed in MANIFEST into the lump file OUTPUT.clf.\n"
    "The output is written to a temporary file and renamed, so a failed run\n"
    "leaves no partial file behind.\n"
    "\n"
    "Manifest: one lump per line; words are separated by blanks; '#' starts a\n"
    "comment; blank lines are ignored. Relative FILE paths are taken from the\n"
    "manifest's folder. Names and paths cannot contain blanks or '#'. Lump\n"
    "names are at most 255 bytes and must be unique; the directory is sorted\n"
    "byte-wise whatever the manifest order.\n"
    "\n"
    "  script NAME FILE\n"
    "      A script lump: type \"SCRIPT\", uint32 length, then FILE's bytes.\n"
    "      In a script lump file, NAME Enemies/Foo.lua is loaded as\n"
    "      Data/Scripts/Enemies/Foo.lua.\n"
    "\n"
    "  image NAME FILE.png [offset X Y] [frame W H] [hitbox L T R B]...\n"
    "        [compress dxt1|dxt1a|dxt3|dxt5 | onepixel]\n"
    "      An IMAGE lump. By default the pixels are raw RGBA (compression\n"
    "      flag 1), bottom row of the picture first (GL's row order: the PNG's\n"
    "      top row is stored last), rows tightly packed, straight (not\n"
    "      premultiplied) alpha. offset: where the stored image sits in\n"
    "      its animation frame (default 0 0); frame: the frame size (default\n"
    "      the image size); hitbox: a rectangle in image pixels (0..65535), may\n"
    "      be repeated up to 255 times.\n"
    "      compress: S3TC blocks of 4x4 pixels instead of raw pixels, cut from\n"
    "      the same rows: the first row of blocks holds the picture's bottom\n"
    "      rows. Blocks that stick out past the right edge or the top of the\n"
    "      picture repeat its rightmost column or its top row.\n"
    "        dxt1    flag 3, opaque colour (alpha dropped), 8 bytes a block\n"
    "        dxt1a   flag 4, 1-bit alpha: alpha below 128 becomes fully\n"
    "                transparent, the rest opaque; 8 bytes a block\n"
    "        dxt3    flag 5, 4-bit alpha per pixel, 16 bytes a block\n"
    "        dxt5    flag 6, interpolated 8-bit alpha, 16 bytes a block\n"
    "      onepixel: flag 7, stores only the top-left pixel; the engine\n"
    "      stretches it over the image's width and height.\n"
    "\n"
    "  palette NAME FILE.txt\n"
    "      A PALETTE lump from a text table, one item per line:\n"
    "        base R G B    a base colour (0..255 each), in order\n"
    "        set NAME      starts a swap set (name at most 63 bytes, unique)\n"
    "        R G B         the set's next replacement colour\n"
    "      Each set gives one colour per base colour, in base-colour order;\n"
    "      the base lines come first. '#' starts a comment.\n"
    "\n"
    "  palette NAME FILE.png [set NAME]...\n"
    "      A PALETTE lump from a PNG strip: row 0 holds the base colours left\n"
    "      to right (one per column), each further row one swap set, named by\n"
    "      the set words in row order (one per row, at most 63 bytes, unique).\n"
    "      Alpha is ignored.\n"
    "\n"
    "Example:\n"
    "  script Enemies/Bat.lua  scripts/Bat.lua\n"
    "  image  Credits|Back0    art/back0.png offset 4 0 frame 64 48 hitbox 0 0 10 12\n"
    "  image  Sky              art/sky.png compress dxt1\n"
    "  palette Hero             hero-palette.txt\n"
    "  palette Knight           knight-strip.png set Fire set Ice\n"
    "\n"
    "Levels (see README.md, \"Levels from Tiled\", for the whole story):\n"
    "\n"
    "  --map MAP: a tiled level from a map saved by the Tiled editor: .tmx\n"
    "      (csv, base64, base64+zlib or base64+gzip layers), .tmx.gz or .json,\n"
    "      tilesets embedded or in .tsx/.json files, orthogonal, fixed size,\n"
    "      24 x 24 tiles. The tile layer named \"Collision\" (or with a\n"
    "      \"Collision\" property) is the collision layer: a tile's index in\n"
    "      its own tileset + 1 is its collision code, flips kept. Other tile\n"
    "      layers are drawn at their \"Depth\" property. Object types:\n"
    "      MapProperties IcyZone SuperIcyZone LocationZone CryingZone SlipZone\n"
    "      PosCamZone PosCamBlocker CamPusher PlayerStart CheckPoint DamageZone\n"
    "      Water Ladder PusherZone WarpZone0..WarpZone9, and Spawn (a spawn\n"
    "      point); any object's \"SpawnNumber\" property is its spawn number.\n"
    "      Image layers become \"Image|NAME\" lumps.\n"
    "\n"
    "  --lineart MANIFEST: a line-art level. Manifest lines:\n"
    "      chunk W H            chunk size in pixels (default 256 256)\n"
    "      base FILE.png        the picture (required)\n"
    "      front FILE.png       drawn in front of the entities (optional)\n"
    "      collision FILE.png   solid where alpha >= 128 (required; same size)\n"
    "      compress dxt1|dxt1a|dxt3|dxt5   chunk picture storage (default raw)\n"
    "      zone NAME TYPE X Y W H [KEY VALUE]...   a ZoneLump zone\n"
    "      Past the picture's right and bottom edges, edge chunks are solid.\n"
    "\n"
    "Lump files:\n"
    "\n"
    "  --list FILE.clf: the file's lumps, one line each: name, type tag and\n"
    "      size in bytes (type field included), then a line with the number\n"
    "      of lumps and their bytes. A damaged file gives one line naming the\n"
    "      fault (a directory that does not fit, a lump outside the file or\n"
    "      shorter than its type field, names out of order) and exit 1.\n"
    "\n"
    "Exit status: 0 on success, 1 on any error (the message names the manifest\n"
    "line), 2 on a wrong command line.\n";

// Reads in binary mode, so the bytes arrive unchanged, with no line-ending translation. Returns
// false only when the file cannot be opened or the read hits a hard error. On failure `out` is
// left as it was.
bool ReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Only the input stream's bad() is checked, not the state of `ss`. An empty file therefore
    // gives true and an empty string. The callers reject that case themselves if they need to.
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

// Writes next to the target and renames, so readers never see a half file.
bool WriteAtomically(const std::string& path, const Bytes& data, std::string& error) {
    // The temporary file sits in the target's own folder, so the rename does not cross file
    // systems. The process id is part of its name, so two runs writing the same output each get
    // their own temporary file. Example: "out.clf" becomes "out.clf.tmp4711" for process 4711.
    const std::string tmp = path + ".tmp" + std::to_string(getpid());
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = "cannot create '" + tmp + "'";
        return false;
    }
    // Both the write and the close are checked, because buffered bytes can fail to reach the disk
    // only when the file is closed.
    const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    const bool closed = std::fclose(f) == 0;
    // On any failure the temporary file is removed, and the message names the target path, not the
    // temporary one. The rename is skipped when writing or closing already failed.
    if (!written || !closed || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

// Runs in three steps: parse the whole manifest, build every lump body in manifest order, then
// write. It stops at the first failing entry with exit 1, before anything is written, so an error
// never leaves a partial output. Directory sorting and duplicate handling are left to
// BuildLumpFile and ParseManifest.
int Pack(const std::string& manifestPath, const std::string& outputPath) {
    std::string text;
    if (!ReadWholeFile(manifestPath, text)) {
        std::cerr << "clfpack: cannot read manifest '" << manifestPath << "'\n";
        return 1;
    }
    std::vector<ManifestEntry> entries;
    std::string error;
    if (!ParseManifest(manifestPath, text, entries, error)) {
        std::cerr << "clfpack: " << error << "\n";
        return 1;
    }

    // This flag is shared by every iteration through the lambda's reference capture, so the
    // decoder is started at most once per run. A manifest of scripts and text palettes alone never
    // starts Allegro, and main then skips the shutdown.
    bool imagesReady = false;
    std::vector<Lump> lumps;
    for (const ManifestEntry& e : entries) {
        const std::string where = manifestPath + ":" + std::to_string(e.line) + ": ";
        // Allegro is started only when a PNG needs decoding.
        auto startDecoder = [&] {
            if (!imagesReady) {
                if (!al_install_system(ALLEGRO_VERSION_INT, nullptr) || !al_init_image_addon()) {
                    std::cerr << "clfpack: " << where << "cannot start the image decoder\n";
                    return false;
                }
                imagesReady = true;
            }
            return true;
        };
        // The lump is named as the manifest gave it. Each branch below appends its own body,
        // starting with the type field.
        Lump lump{e.name, {}};
        if (e.kind == LumpKind::Script) {
            std::string source;
            if (!ReadWholeFile(e.path, source)) {
                std::cerr << "clfpack: " << where << "cannot read script '" << e.path << "'\n";
                return 1;
            }
            // The length is stored as a uint32, so a larger source could not be described.
            if (source.size() > UINT32_MAX) {
                std::cerr << "clfpack: " << where << "script '" << e.path << "' is over 4 GiB\n";
                return 1;
            }
            // A script body is a 10-byte zero-padded type field, a 4-byte little-endian length,
            // then the source bytes. Example: a 100-byte script gives a 114-byte body.
            PutTypeField(lump.body, "SCRIPT");
            PutU32(lump.body, static_cast<uint32_t>(source.size()));
            lump.body.insert(lump.body.end(), source.begin(), source.end());
        } else if (IsPaletteStrip(e)) {
            if (!startDecoder()) return 1;
            if (!BuildPaletteBodyFromStrip(e, lump.body, error)) {
                std::cerr << "clfpack: " << where << error << "\n";
                return 1;
            }
        } else if (e.kind == LumpKind::Palette) {
            std::string table;
            if (!ReadWholeFile(e.path, table)) {
                std::cerr << "clfpack: " << where << "cannot read palette '" << e.path << "'\n";
                return 1;
            }
            if (!BuildPaletteBody(e.path, table, lump.body, error)) {
                std::cerr << "clfpack: " << where << error << "\n";
                return 1;
            }
        } else {
            if (!startDecoder()) return 1;
            if (!BuildImageBody(e, lump.body, error)) {
                std::cerr << "clfpack: " << where << error << "\n";
                return 1;
            }
        }
        lumps.push_back(std::move(lump));
    }

    // All lumps are moved into BuildLumpFile, which sorts them. The output file is touched only
    // here, after every entry has succeeded.
    if (!WriteAtomically(outputPath, BuildLumpFile(std::move(lumps)), error)) {
        std::cerr << "clfpack: " << error << "\n";
        return 1;
    }
    return 0;
}

// Packs a level: `build` fills the lumps; warnings are printed, and an
// error leaves no output file.
template <typename Build>
int PackLevel(const std::string& outputPath, Build build) {
    // Unlike Pack, this starts the decoder before `build` runs, whatever the map or manifest
    // holds. main shuts it down afterwards.
    if (!al_install_system(ALLEGRO_VERSION_INT, nullptr) || !al_init_image_addon()) {
        std::cerr << "clfpack: cannot start the image decoder\n";
        return 1;
    }
    std::vector<Lump> lumps;
    std::vector<std::string> warnings;
    std::string error;
    // `build` returns false with `error` set on failure. It may add warnings whether it succeeds
    // or not.
    const bool built = build(lumps, warnings, error);
    // Warnings are printed before the error, so a failing build still shows everything it noticed
    // along the way.
    for (const std::string& w : warnings) std::cerr << "clfpack: warning: " << w << "\n";
    if (!built) {
        std::cerr << "clfpack: " << error << "\n";
        return 1;
    }
    if (!WriteAtomically(outputPath, BuildLumpFile(std::move(lumps)), error)) {
        std::cerr << "clfpack: " << error << "\n";
        return 1;
    }
    return 0;
}

// Prints the lumps of `path`, or the one line that says what is damaged.
int ListLumps(const std::string& path) {
    // Reads the whole file into memory. Then ReadLumpDirectory checks the header, the directory
    // and the lump bounds before anything is printed, so a damaged file prints one line and
    // nothing else.
    std::string text;
    if (!ReadWholeFile(path, text)) {
        std::cerr << "clfpack: " << path << ": cannot be read (missing or not readable)\n";
        return 1;
    }
    // From here on only `file` is used. `text` is cleared once its bytes have been copied.
    const Bytes file(text.begin(), text.end());
    text.clear();
    std::vector<LumpInfo> lumps;
    std::string why;
    if (!ReadLumpDirectory(file, lumps, why)) {
        std::cerr << "clfpack: " << path << ": " << why << "\n";
        return 1;
    }
    // Bytes below 0x20 and the DEL byte become '?', so a stored name cannot move the terminal
    // cursor or break the table. Bytes of 0x80 and above pass through unchanged.
    auto printable = [](std::string s) {
        for (char& c : s) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        }
        return s;
    };
    // Both columns are at least 4 wide. The name column grows to the longest name but stops at 40,
    // so longer names overflow their own line instead of widening every row. The type column has
    // no cap.
    size_t nameWidth = 4, typeWidth = 4;
    uint64_t total = 0;
    for (const LumpInfo& l : lumps) {
        nameWidth = std::max(nameWidth, std::min<size_t>(l.name.size(), 40));
        typeWidth = std::max(typeWidth, l.type.size());
        // The total is 64-bit, so many large lumps cannot wrap the sum.
        total += l.size;
    }
    for (const LumpInfo& l : lumps) {
        // Names and types are left-aligned to the computed widths, and sizes are right-aligned in
        // 12 columns. A lump with an empty type shows "-".
        std::printf("%-*s  %-*s  %12llu\n", static_cast<int>(nameWidth), printable(l.name).c_str(),
                    static_cast<int>(typeWidth), l.type.empty() ? "-" : printable(l.type).c_str(),
                    static_cast<unsigned long long>(l.size));
    }
    // Example: three lumps of 500 bytes in all, in a 620-byte file, print "3 lumps, 500 bytes (the
    // whole file: 620 bytes)". A single lump drops the plural "s".
    std::printf("%zu lump%s, %llu bytes (the whole file: %zu bytes)\n", lumps.size(), lumps.size() == 1 ? "" : "s",
                static_cast<unsigned long long>(total), file.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Help is recognised only as the sole argument. Any other use of "-h" or "--help" falls
    // through to the mode checks.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    int status = 0;
    // With no arguments `mode` is empty, no branch matches, and the usage goes to standard error
    // with exit 2.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc == 4 && mode == "--map") {
        const std::string map = argv[2];
        // The map is read and checked first. BuildTiledLevelLumps runs only if reading succeeded,
        // and both share one `error` string.
        status = PackLevel(argv[3], [&](std::vector<Lump>& lumps, std::vector<std::string>& warnings, std::string& error) {
            TiledMap parsed;
            return ReadTiledMap(map, parsed, error) && BuildTiledLevelLumps(parsed, lumps, warnings, error);
        });
    } else if (argc == 3 && mode == "--list") {
        // Returns directly because listing never starts Allegro, so there is nothing to shut down.
        return ListLumps(argv[2]);
    } else if (argc == 4 && mode == "--lineart") {
        const std::string manifest = argv[2];
        // The line-art builder produces no warnings, so the warning list is left unnamed and stays
        // empty.
        status = PackLevel(argv[3], [&](std::vector<Lump>& lumps, std::vector<std::string>&, std::string& error) {
            return BuildLineartLevelLumps(manifest, lumps, error);
        });
    } else if (argc == 3 && !mode.starts_with("--")) {
        status = Pack(argv[1], argv[2]);
    } else {
        std::cerr << kUsage;
        return 2;
    }
    // True only when Pack or PackLevel started the system. The image add-on is shut down before
    // the system it depends on.
    if (al_is_system_installed()) {
        al_shutdown_image_addon();
        al_uninstall_system();
    }
    return status;
}
