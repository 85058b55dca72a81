#include "gui/GUIImageSet.h"

#include <GL/gl.h>

#include "core/GlobalState.h"
#include "core/RootObject.h"
#include "resource/Bitmap.h"
#include "resource/TextureUpload.h"
#include "script/DataLibrary.h"

namespace {

// The head of the live sets. A plain pointer: objects destroyed while the
// program exits still find it intact.
GUIImageSet* gLiveSets = nullptr;

}  // namespace

GUIImageSet::GUIImageSet() {
    // One hook serves every set; added with the first set ever made.
    static const bool added = (AddObjectDestroyedHook(&GUIImageSet::ObjectDestroyed, nullptr), true);
    (void)added;
    next_ = gLiveSets;
    if (next_) next_->prev_ = this;
    gLiveSets = this;
}

GUIImageSet::~GUIImageSet() {
    if (prev_)
        prev_->next_ = next_;
    else
        gLiveSets = next_;
    if (next_) next_->prev_ = prev_;
}

// Called from RootObject's destructor: the object is compared by address
// only, never looked into.
void GUIImageSet::ObjectDestroyed(void*, RootObject* object) {
    for (GUIImageSet* set = gLiveSets; set; set = set->next_)
        for (Bitmap*& image : set->images_)
            if (static_cast<RootObject*>(image) == object) image = nullptr;
}

void GUIImageSet::Load(const std::vector<std::string>& paths) {
    images_.assign(paths.size(), nullptr);
    loaded_ = true;
    DataLibrary* library = GetDataLibrary();
    if (!library) return;
    const bool quiet = library->ErrorsSuppressed();
    library->SetSuppressErrors(true);
    for (size_t i = 0; i < paths.size(); ++i) images_[i] = dynamic_cast<Bitmap*>(library->GetEntry(paths[i].c_str()));
    library->SetSuppressErrors(quiet);
}

void DrawImageRegion(const Bitmap& image, float sx0, float sy0, float sx1, float sy1, float x0, float y0, float x1,
                     float y1) {
    const float w = static_cast<float>(image.GetWidth()), h = static_cast<float>(image.GetHeight());
    if (!image.GetTexture() || w <= 0.0f || h <= 0.0f || !GLContextAvailable()) return;
    // The picture's top row is at t = 1 (as Bitmap::Draw lays it).
    const float s0 = sx0 / w, s1 = sx1 / w;
    const float t0 = 1.0f - sy0 / h, t1 = 1.0f - sy1 / h;
    image.Bind();
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2f(x0, y0);
    glTexCoord2f(s1, t0);
    glVertex2f(x1, y0);
    glTexCoord2f(s1, t1);
    glVertex2f(x1, y1);
    glTexCoord2f(s0, t1);
    glVertex2f(x0, y1);
    glEnd();
}

void DrawImageStretched(const Bitmap& image, float x0, float y0, float x1, float y1) {
    DrawImageRegion(image, 0.0f, 0.0f, static_cast<float>(image.GetWidth()), static_cast<float>(image.GetHeight()), x0,
                    y0, x1, y1);
}
