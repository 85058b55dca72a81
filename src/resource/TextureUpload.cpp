#include "resource/TextureUpload.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_opengl.h>

#include <cstdio>

#include "core/GlobalState.h"
#include "platform/GLEntryPoints.h"

namespace {

TextureUploadHook gUploadHook = nullptr;

// Reads GL's error flags until none is left.
void ClearGLErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

// GL internal format for a flag, 0 for kinds that are never uploaded.
GLenum InternalFormat(uint8_t compression) {
    switch (static_cast<ImageCompression>(compression)) {
        case ImageCompression::kRaw:
        case ImageCompression::kOnePixel: return GL_RGBA8;
        case ImageCompression::kDxt1: return 0x83F0;
        case ImageCompression::kDxt1Alpha: return 0x83F1;
        case ImageCompression::kDxt3: return 0x83F2;
        case ImageCompression::kDxt5: return 0x83F3;
        default: return 0;
    }
}

}  // namespace

bool GLContextAvailable() { return al_get_current_display() != nullptr; }

bool DrawingWithGL() { return Global().drawingEnabled && GLContextAvailable(); }

void SetTextureUploadHook(TextureUploadHook hook) { gUploadHook = hook; }
TextureUploadHook GetTextureUploadHook() { return gUploadHook; }

uint32_t UploadTexture(const uint8_t* data, int32_t width, int32_t height, uint32_t texture, uint8_t compression,
                       uint32_t dataSize, const TextureDefaults& defaults) {
    if (!data || width <= 0 || height <= 0 || dataSize == 0) return 0;
    // The same checks as a lump read: GL would read past a short buffer.
    if (!IsUploadable(compression, width, height, dataSize)) return 0;
    const GLenum format = InternalFormat(compression);
    const bool compressed = format != GL_RGBA8;
    if (!GLContextAvailable()) return 0;
    if (compressed && (!GLEntryPointsReady() || !ivglCompressedTexImage2D)) return 0;

    // Earlier errors are not this upload's.
    ClearGLErrors();
    glBindTexture(GL_TEXTURE_2D, 0);
    const bool created = texture == 0;
    GLuint name = texture;
    if (created) glGenTextures(1, &name);
    if (name == 0) return 0;

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelZoom(1.0f, -1.0f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, defaults.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, defaults.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, defaults.baseLevel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, defaults.maxLevel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, defaults.wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, defaults.wrapT);
    // A bad parameter from a script is its own problem, not a broken image.
    ClearGLErrors();

    if (static_cast<ImageCompression>(compression) == ImageCompression::kOnePixel) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    } else if (!compressed) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    } else {
        ivglCompressedTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, static_cast<GLsizei>(dataSize), data);
    }
    // A texture the driver refused would draw blank; report it as the
    // failure it is instead.
    if (glGetError() != GL_NO_ERROR) {
        glBindTexture(GL_TEXTURE_2D, 0);
        if (created) glDeleteTextures(1, &name);
        ClearGLErrors();
        return 0;
    }
    if (gUploadHook) gUploadHook();
    return name;
}
