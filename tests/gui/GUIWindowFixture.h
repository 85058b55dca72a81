#pragma once
// Pixel tests of GUI objects in a real window: solid test images registered
// in a data library (so a test does not depend on the game's art), and one
// frame of an object drawn in the state the GUI manager draws its objects
// in (GUIManager::Render), over an opaque clear colour.

#include "gui/GUIBaseObject.h"
#include "platform/GLWindowFixture.h"
#include "resource/Bitmap.h"
#include "script/DataLibrary.h"

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

class GUIWindowTest : public GLWindowTest {
protected:
    // A `w` x `h` image at `path` (its folder added first), owned by the
    // library from here on.
    static Bitmap* AddImage(DataLibrary& library, const std::string& path, int w, int h,
                            const std::vector<uint8_t>& rgba) {
        library.AddPath(path.c_str());
        auto* image = new Bitmap(MakeTexture(rgba.data(), w, h));
        EXPECT_TRUE(library.AddEntry(path.c_str(), image, DeleteObject)) << path;
        return image;
    }
    static Bitmap* AddImage(DataLibrary& library, const std::string& path, int w, int h, const Pixel& colour) {
        std::vector<uint8_t> rgba;
        rgba.reserve(static_cast<size_t>(w) * h * 4);
        for (int i = 0; i < w * h; ++i)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(colour[0]), static_cast<uint8_t>(colour[1]),
                                     static_cast<uint8_t>(colour[2]), static_cast<uint8_t>(colour[3])});
        return AddImage(library, path, w, h, rgba);
    }

    // One frame of `object` over (r, g, b), left unflipped for reading.
    static void DrawGUIFrame(GUIBaseObject& object, float r = 0.0f, float g = 0.0f, float b = 0.0f) {
        DisplayManager* dm = Global().displayManager;
        dm->ComputeViewport();
        glClearColor(r, g, b, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        dm->BeginVirtualProjection();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
        glDisable(GL_DEPTH_TEST);
        glColor4f(1.0f, 1.0f, 1.0f, object.GetAlpha());
        object.Render();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_DEPTH_TEST);
        dm->EndVirtualProjection();
        glFinish();
    }
};
