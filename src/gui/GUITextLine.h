#pragma once
// One line of text in a font from the data library. The text's baseline
// lies 39 pixels above the line's rect, lowered by 27 font units at the
// line's scale: about 32 pixels above it at the list rows' scale of 0.25, so
// a row placed 40 pixels below its button shows its text over the button.

#include <cstdint>
#include <string>

#include "gui/GUIBaseObject.h"

class Font;

class GUITextLine : public GUIBaseObject {
public:
    // Among the GUI objects' type numbers (3000 and up).
    static constexpr int32_t kType = 3200;

    GUITextLine();
    ~GUITextLine() override;

    // The font at `path` in the data library, looked up again at each use,
    // so a font the library drops is simply not drawn. A path that names no
    // font leaves the line without one.
    void SetFont(const char* path);
    // Stores a copy; with a font set, the width is measured again.
    void SetText(const char* text);
    void SetScale(float scale) { scale_ = scale; }

    const std::string& GetText() const { return text_; }
    bool HasText() const { return hasText_; }
    float GetScale() const { return scale_; }
    // The text's pen advance in the font at scale 1; 0 without a font.
    float GetTextWidth() const { return textWidth_; }
    bool HasFont() const { return !fontPath_.empty(); }

    void Render() override;

private:
    Font* FindFont() const;

    std::string text_;
    bool hasText_ = false;
    std::string fontPath_;
    float textWidth_ = 0.0f;
    float scale_ = 1.0f;
};
