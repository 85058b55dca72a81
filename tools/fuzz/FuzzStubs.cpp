// Stand-ins for the engine pieces the level readers call but the fuzzers
// leave out: the trace (core/DebugPrint, which belongs to the engine's
// global state) is silent, and a picture is made the way the engine makes
// one without a GL context (resource/BitmapDraw.cpp, the GL half of Bitmap):
// the lump is parsed and checked as for an upload, and no texture is made.

#include "core/DebugPrint.h"
#include "resource/Bitmap.h"
#include "resource/CorvelLumpManager.h"

void Debug_Print(const char*, ...) {}

Bitmap::~Bitmap() = default;

std::unique_ptr<Bitmap> ExtractBitmap(CorvelLumpManager& lumps, const char* name) {
    std::unique_ptr<ImageRecord> record = ReadImageLump(lumps, name);
    if (!record || !IsUploadable(*record)) return nullptr;
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->SetOffset(record->offsetX, record->offsetY);
    bitmap->SetFrameSize(record->frameWidth, record->frameHeight);
    bitmap->SetSize(record->width, record->height);
    return bitmap;
}
