#pragma once
// Images a GUI object looks up once, by their data-library paths, at its
// first draw, and keeps as borrowed pointers. A bitmap destroyed later (a
// purge of its library branch) is dropped from every set as it goes, so a
// kept pointer is never drawn after its image died; the slot then stays
// empty, and the drawing that needs it is skipped.

#include <cstddef>
#include <string>
#include <vector>

class Bitmap;
class RootObject;

class GUIImageSet {
public:
    GUIImageSet();
    ~GUIImageSet();
    GUIImageSet(const GUIImageSet&) = delete;
    GUIImageSet& operator=(const GUIImageSet&) = delete;

    // Looks every path up in the data library, quietly: a path that names
    // no bitmap leaves its slot null. Slots are numbered as `paths`.
    void Load(const std::vector<std::string>& paths);
    bool IsLoaded() const { return loaded_; }
    // Null for a missing image or a slot out of range.
    Bitmap* Get(size_t slot) const { return slot < images_.size() ? images_[slot] : nullptr; }
    size_t Count() const { return images_.size(); }

private:
    static void ObjectDestroyed(void* context, RootObject* object);

    std::vector<Bitmap*> images_;
    bool loaded_ = false;
    // The live sets, for the destroyed-object hook (one hook for all).
    GUIImageSet* prev_ = nullptr;
    GUIImageSet* next_ = nullptr;
};

// A textured quad from the image's pixel rectangle (sx0, sy0)-(sx1, sy1),
// counted from its top-left corner, onto (x0, y0)-(x1, y1). The image's
// offset is not applied. Nothing without a GL context or a texture.
void DrawImageRegion(const Bitmap& image, float sx0, float sy0, float sx1, float sy1, float x0, float y0, float x1,
                     float y1);
// The whole image stretched onto (x0, y0)-(x1, y1).
void DrawImageStretched(const Bitmap& image, float x0, float y0, float x1, float y1);
