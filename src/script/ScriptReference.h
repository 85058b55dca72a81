#pragma once
// The scripting reference, written from the families' rows: one Markdown
// page per family (every function with its arguments, results and what it
// does, the property names with their counts, the family's messages) and an
// index of every function. The committed copy under docs/scripting is
// checked against what the rows say, so it cannot go stale.

#include <span>
#include <string>
#include <vector>

struct ScriptFamily;

struct ReferencePage {
    std::string fileName;  // "Zones.md", "Water-and-zones.md"; the index is "README.md"
    std::string text;
};

std::vector<ReferencePage> WriteScriptReference(std::span<const ScriptFamily* const> families);
