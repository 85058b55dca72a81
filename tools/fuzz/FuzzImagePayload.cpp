// "IMAGE" lump payloads (after the type field): the parse and the checks
// an upload makes before anything reaches the GPU.

#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "resource/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteScratch(data, size)) return 0;
    FileReader reader(ScratchPath().c_str());
    if (!reader.IsLoaded()) return 0;
    std::unique_ptr<ImageRecord> record = ParseImagePayload(reader, "fuzz");
    if (!record) return 0;
    CompressedDataSize(record->compression, record->width, record->height);
    IsUploadable(*record);
    return 0;
}
