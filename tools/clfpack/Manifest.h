#pragma once
// The packer's manifest: one lump per line (script, image or palette), read
// into plain records so the writers never see manifest text. Every record
// remembers its line for messages.

#include <cstdint>
#include <string>
#include <vector>

struct ManifestHitbox {
    uint16_t left = 0, top = 0, right = 0, bottom = 0;
};

enum class LumpKind {
    Script,  // Lua source for a tarball lump file
    Image,   // PNG decoded to raw RGBA
    Palette, // colour table with swap sets, from a text file
};

struct ManifestEntry {
    LumpKind kind = LumpKind::Script;
    std::string name;       // lump name as stored in the directory
    std::string path;       // source file, already joined to the manifest's folder
    int line = 0;           // 1-based manifest line, for messages

    // Image options; a frame of 0 x 0 means "the image's own size".
    int32_t offsetX = 0, offsetY = 0;
    int32_t frameW = 0, frameH = 0;
    bool hasFrame = false;
    std::vector<ManifestHitbox> hitboxes;
};

// Parses the manifest text. On failure returns false and sets `error` to a
// message of the form "FILE:LINE: what" (FILE is `manifestPath`).
bool ParseManifest(const std::string& manifestPath, const std::string& text,
                   std::vector<ManifestEntry>& entries, std::string& error);
