// Writes the fuzzers' seed corpora: a few small valid inputs per reader,
// each exercising one feature, so the fuzzer starts past the size checks.
// Usage: make_seeds OUTPUT_DIR (creates lump/, image/ and palette/ in it).

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& b, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutType(Bytes& b, const std::string& type) {
    for (size_t i = 0; i < 10; ++i) b.push_back(i < type.size() ? static_cast<uint8_t>(type[i]) : 0);
}

Bytes ImagePayload(uint8_t flag, int32_t w, int32_t h, uint32_t dataSize, int hitboxes) {
    Bytes b;
    Put(b, flag, 1);
    for (int32_t v : {w + 2, h + 2, 1, 1, w, h}) Put(b, static_cast<uint32_t>(v), 4);
    Put(b, dataSize, 4);
    for (uint32_t i = 0; i < dataSize; ++i) b.push_back(static_cast<uint8_t>(i * 37));
    Put(b, static_cast<uint64_t>(hitboxes), 1);
    for (int i = 0; i < hitboxes; ++i)
        for (int k = 0; k < 4; ++k) Put(b, static_cast<uint64_t>(i + k), 2);
    return b;
}

Bytes PalettePayload(int colours, const std::vector<std::string>& sets) {
    Bytes b;
    Put(b, static_cast<uint64_t>(colours), 4);
    for (int i = 0; i < colours * 3; ++i) b.push_back(static_cast<uint8_t>(i * 51));
    Put(b, sets.size(), 4);
    for (const std::string& name : sets) {
        Put(b, name.size(), 1);
        b.insert(b.end(), name.begin(), name.end());
        for (int i = 0; i < colours * 3; ++i) b.push_back(static_cast<uint8_t>(255 - i));
    }
    return b;
}

// Lumps must be given in byte order of their names.
Bytes LumpFile(const std::vector<std::pair<std::string, Bytes>>& lumps) {
    Bytes b;
    const std::string header = "IRONVALE CLF 1";
    for (size_t i = 0; i < 16; ++i) b.push_back(i < header.size() ? static_cast<uint8_t>(header[i]) : 0);
    Put(b, lumps.size(), 4);
    uint64_t position = b.size();
    for (const auto& [name, body] : lumps) position += 1 + name.size() + 8;
    for (const auto& [name, body] : lumps) {
        Put(b, name.size(), 1);
        b.insert(b.end(), name.begin(), name.end());
        Put(b, position, 8);
        position += body.size();
    }
    for (const auto& [name, body] : lumps) b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes Typed(const std::string& type, const Bytes& payload) {
    Bytes b;
    PutType(b, type);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes Script(const std::string& source) {
    Bytes b;
    PutType(b, "SCRIPT");
    Put(b, source.size(), 4);
    b.insert(b.end(), source.begin(), source.end());
    return b;
}

bool Write(const std::string& path, const Bytes& data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds OUTPUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::vector<std::pair<std::string, Bytes>> images = {
        {"raw-2x2", ImagePayload(1, 2, 2, 16, 1)},
        {"dxt1-4x4", ImagePayload(3, 4, 4, 8, 0)},
        {"dxt1a-5x3", ImagePayload(4, 5, 3, 16, 2)},
        {"dxt3-4x4", ImagePayload(5, 4, 4, 16, 0)},
        {"dxt5-5x3", ImagePayload(6, 5, 3, 32, 1)},
        {"onepixel", ImagePayload(7, 9, 9, 4, 0)},
        {"no-compression", Bytes{0}},
    };
    const std::vector<std::pair<std::string, Bytes>> palettes = {
        {"two-colours-one-set", PalettePayload(2, {"Fire"})},
        {"three-colours-two-sets", PalettePayload(3, {"Fire", "Ice"})},
        {"empty", PalettePayload(0, {})},
    };
    const std::vector<std::pair<std::string, Bytes>> lumpFiles = {
        {"mixed", LumpFile({{"Alpha", Typed("IMAGE", images[0].second)},
                            {"Beta|x", Typed("PALETTE", palettes[0].second)},
                            {"Gamma", Script("return 1")}})},
        {"dxt5-image", LumpFile({{"Credits|Back0", Typed("IMAGE", images[4].second)}})},
        {"scripts", LumpFile({{"Enemies/Bat.lua", Script("x = 1")}, {"Main.lua", Script("")}})},
        {"empty", LumpFile({})},
    };
    for (const auto& [dir, seeds] : {std::pair{"/lump", &lumpFiles}, std::pair{"/image", &images},
                                     std::pair{"/palette", &palettes}}) {
        const std::string folder = out + dir;
        mkdir(out.c_str(), 0755);
        mkdir(folder.c_str(), 0755);
        for (const auto& [name, data] : *seeds) {
            if (!Write(folder + "/" + name, data)) {
                std::fprintf(stderr, "make_seeds: cannot write %s/%s\n", folder.c_str(), name.c_str());
                return 1;
            }
        }
    }
    return 0;
}
