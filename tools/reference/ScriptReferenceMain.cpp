// Writes the scripting reference (one Markdown page per script family and an
// index) into the folder named on the command line, replacing the pages
// there and removing pages of families that no longer exist.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/ScriptFamilies.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path folder = argv[1];
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "%s: cannot create the folder: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    std::set<std::string> written;
    for (const ReferencePage& page : WriteProgramScriptingReference()) {
        const fs::path path = folder / page.fileName;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << page.text;
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write the page\n", path.c_str());
            return 1;
        }
        written.insert(page.fileName);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".md" && !written.count(name)) fs::remove(entry.path(), error);
    }
    std::printf("Wrote %zu pages of the scripting reference to %s\n", written.size(), folder.c_str());
    return 0;
}
