#include "gui/GUITextLine.h"

#include <GL/gl.h>

#include "core/GlobalState.h"
#include "resource/Font.h"
#include "script/DataLibrary.h"

namespace {

// The line's text stands this far above its rect, and the glyphs rise this
// many font units above their pen.
constexpr float kLineRise = 39.0f;
constexpr float kPenRise = 27.0f;

// The font at `path`, quietly: a missing one is not an error here.
Font* LookUpFont(const std::string& path) {
    DataLibrary* library = GetDataLibrary();
    if (!library || path.empty()) return nullptr;
    const bool quiet = library->ErrorsSuppressed();
    library->SetSuppressErrors(true);
    Font* font = dynamic_cast<Font*>(library->GetEntry(path.c_str()));
    library->SetSuppressErrors(quiet);
    return font;
}

}  // namespace

GUITextLine::GUITextLine() {
    type = kType;
    name_ = "Unnamed GUI TextLine";
}

GUITextLine::~GUITextLine() = default;

Font* GUITextLine::FindFont() const { return LookUpFont(fontPath_); }

void GUITextLine::SetFont(const char* path) {
    fontPath_.clear();
    if (path && LookUpFont(path)) fontPath_ = path;
    if (hasText_) SetText(text_.c_str());
}

void GUITextLine::SetText(const char* text) {
    text_ = text ? text : "";
    hasText_ = text != nullptr;
    Font* font = FindFont();
    textWidth_ = font && hasText_ ? font->MeasureText(text_.c_str()) : 0.0f;
}

void GUITextLine::Render() {
    if (!Global().drawingEnabled) {
        RenderChildren();
        return;
    }
    glPushMatrix();
    glTranslatef(rect_.left, rect_.top, 0.0f);
    Font* font = hasText_ && !text_.empty() ? FindFont() : nullptr;
    if (font && font->IsLoaded()) {
        const bool skipWas = Font::GetSkipAtlasBind();
        const bool penWas = Font::GetContinuePen();
        Font::SetContinuePen(false);
        font->BindAtlas();
        glPushMatrix();
        glTranslatef(0.0f, -kLineRise, 0.0f);
        glColor4f(1.0f, 1.0f, 1.0f, EffectiveAlpha());
        // The glyphs are laid out for the y-down screen; under the mirrored
        // scale they are mirrored back upright.
        glScalef(scale_, -scale_, scale_);
        glTranslatef(0.0f, -kPenRise, 0.0f);
        font->DrawGlyphsAtPen(text_.c_str(), Font::kMirrorVertical);
        glPopMatrix();
        Font::SetSkipAtlasBind(skipWas);
        Font::SetContinuePen(penWas);
    }
    RenderChildren();
    glPopMatrix();
}
