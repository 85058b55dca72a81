#pragma once
// Hands pixel data to OpenGL as a 2D texture. Every image the engine draws
// (lump images, image files, the loading screen) goes through here, so the
// process-wide texture parameters and the loading screen's progress hook
// apply to all of them alike.

#include <cstdint>

#include "resource/Bitmap.h"

// True when a GL context is current on this thread. Headless runs have none:
// their bitmaps keep geometry and hitboxes but never get a texture.
bool GLContextAvailable();
// A context is current and drawing is on: what every render path checks
// before it calls GL (headless runs switch drawing off).
bool DrawingWithGL();

// Uploads `data` as level 0 of a texture. `texture` 0 asks for a new name;
// otherwise that texture is filled. `compression` is an "IMAGE" lump flag.
// The data is checked against what the kind needs before GL sees it, and
// the GL error state after: any failure yields 0 (a texture created here is
// deleted again, a given one is left as it was). Unknown flags print their
// warning. `defaults` are the texture parameters to use (a lump's own copy,
// or the process-wide ones).
uint32_t UploadTexture(const uint8_t* data, int32_t width, int32_t height, uint32_t texture, uint8_t compression,
                       uint32_t dataSize, const TextureDefaults& defaults);

// Called after every successful upload while installed (the loading screen
// keeps the window alive with it during long loads). Null removes it.
using TextureUploadHook = void (*)();
void SetTextureUploadHook(TextureUploadHook hook);
TextureUploadHook GetTextureUploadHook();
