#include "gui/VirtualConsole.h"

#include <allegro5/allegro.h>
#include <GL/gl.h>

#include <algorithm>

#include "core/DebugPrint.h"
#include "core/GlobalState.h"
#include "platform/ControlManager.h"
#include "platform/OptionsManager.h"
#include "resource/Font.h"
#include "resource/TextureUpload.h"
#include "script/DataLibrary.h"
#include "script/LuaManager.h"

namespace {

constexpr const char* kSystemFontPath = "Root/Fonts/All/All/SystemFont";
constexpr const char* kPrompt = "> ";
constexpr const char* kCutMessage = "Console: a line holds at most 79 characters; the rest was dropped.";

const std::string& Empty() {
    static const std::string empty;
    return empty;
}

// The font scripts registered as the system font. A missing one is normal
// (headless tools, tests), so the library's miss message stays quiet.
Font* FindSystemFont() {
    DataLibrary* library = GetDataLibrary();
    if (!library) return nullptr;
    const bool suppressed = library->ErrorsSuppressed();
    library->SetSuppressErrors(true);
    RootObject* entry = library->GetEntry(kSystemFontPath);
    library->SetSuppressErrors(suppressed);
    Font* font = dynamic_cast<Font*>(entry);
    return font && font->IsLoaded() ? font : nullptr;
}

void TapToConsole(void* context, const char* text, size_t length) {
    static_cast<VirtualConsole*>(context)->Write(text, length);
}

}  // namespace

VirtualConsole::VirtualConsole() { lines_.emplace_back(); }

VirtualConsole::~VirtualConsole() {
    if (Debug_LogTapContext() == this) Debug_SetLogTap(nullptr, nullptr);
    // The lists live in the context they were made in; once it is gone (or
    // Allegro is), they went with it.
    if (cacheDisplay_ && al_is_system_installed() && al_get_current_display() == cacheDisplay_) DropRowCache(true);
}

// --- Writing -------------------------------------------------------------------

void VirtualConsole::Write(const char* text) {
    if (text) Write(text, std::char_traits<char>::length(text));
}

void VirtualConsole::Write(const char* text, size_t length) {
    if (!text) return;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == '\n') {
            NewLine();
            continue;
        }
        if (c == '\r') continue;
        bool keep = true;
        if (c == '\t') {
            do keep = Put(' ');
            while (keep && lines_.back().size() % 4 != 0);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 32 || byte == 127) c = '?';
            keep = Put(c);
        }
        // Wrap mode 0: the line went on to a new row already; what is left
        // of this text line (its line break included) is dropped.
        if (!keep) {
            while (i < length && text[i] != '\n') ++i;
        }
    }
}

void VirtualConsole::WriteLine(const char* text) {
    Write(text);
    NewLine();
}

void VirtualConsole::NewLine() {
    // A line that ends empty becomes a row of its own: the view stays on the
    // lines it shows.
    if (lines_.back().empty() && scroll_ > 0) ++scroll_;
    lines_.emplace_back();
    if (lines_.size() > kScrollback) lines_.pop_front();
    ScrollBy(0);
}

bool VirtualConsole::Put(char c) {
    if (lines_.back().size() >= static_cast<size_t>(kColumns)) {
        switch (wrapMode_) {
            case kWrapDrop: NewLine(); return false;
            case kWrapContinue: NewLine(); break;
            default: {
                // The row ends exactly at a word: the space is the break.
                if (c == ' ') {
                    NewLine();
                    return true;
                }
                // The last word moves down. A row without a space has no word
                // to move, and breaks at the column.
                std::string moved;
                std::string& full = lines_.back();
                const size_t space = full.rfind(' ');
                if (space != std::string::npos) {
                    moved = full.substr(space + 1);
                    full.erase(space);
                }
                NewLine();
                lines_.back() = std::move(moved);
                if (!lines_.back().empty() && scroll_ > 0) ++scroll_;
                break;
            }
        }
    }
    if (lines_.back().empty() && scroll_ > 0) ++scroll_;
    lines_.back().push_back(c);
    return true;
}

const std::string& VirtualConsole::Line(size_t index) const { return index < lines_.size() ? lines_[index] : Empty(); }

std::vector<std::string> VirtualConsole::VisibleLines() const {
    const size_t shown = lines_.size() - (lines_.back().empty() ? 1 : 0);
    const size_t page = static_cast<size_t>(PageRows());
    const size_t scroll = std::min(static_cast<size_t>(scroll_), shown > page ? shown - page : 0);
    const size_t bottom = shown - scroll;
    const size_t top = bottom > page ? bottom - page : 0;
    return std::vector<std::string>(lines_.begin() + static_cast<std::ptrdiff_t>(top),
                                     lines_.begin() + static_cast<std::ptrdiff_t>(bottom));
}

void VirtualConsole::ScrollBy(int lines) {
    const int shown = static_cast<int>(lines_.size()) - (lines_.back().empty() ? 1 : 0);
    const int most = std::max(0, shown - PageRows());
    scroll_ = std::clamp(scroll_ + lines, 0, most);
}

// --- Text entry ------------------------------------------------------------------

void VirtualConsole::StartInput() {
    ReplaceInput("");
    historyIndex_ = -1;
    inputActive_ = true;
    inputTicks_ = 0;
    if (ControlManager* controls = GetControlManager()) controls->ClearTypedChars();
    ScrollBy(0);
}

void VirtualConsole::EndInput() {
    inputActive_ = false;
    if (ControlManager* controls = GetControlManager()) controls->ClearTypedChars();
    ScrollBy(0);
}

bool VirtualConsole::IsInputActive() const { return inputActive_; }

void VirtualConsole::ProcessInput() {
    if (inputActive_) ++inputTicks_;
    ControlManager* controls = GetControlManager();
    if (!controls) return;
    // One character at a time: a line that runs may touch the queue.
    while (const uint8_t c = controls->PopTypedChar()) {
        if (!TypeChar(c)) break;
    }
}

bool VirtualConsole::TypeChar(uint8_t c) {
    if (c == kTypedPageUp || c == kTypedPageDown) {
        ScrollBy(c == kTypedPageUp ? PageRows() : -PageRows());
        return true;
    }
    if (!inputActive_) {
        // Closed entry waits for Enter; everything else typed meanwhile is
        // dropped.
        if (c != kTypedEnter) return true;
        ResetScroll();
        StartInput();
        return false;
    }
    ResetScroll();
    const int length = static_cast<int>(input_.size());
    switch (c) {
        case kTypedBackspace:
            if (cursor_ > 0) input_.erase(static_cast<size_t>(--cursor_), 1);
            break;
        case kTypedDelete:
            if (cursor_ < length) input_.erase(static_cast<size_t>(cursor_), 1);
            break;
        case kTypedLeft: cursor_ = std::max(cursor_ - 1, 0); break;
        case kTypedRight: cursor_ = std::min(cursor_ + 1, length); break;
        case kTypedHome: cursor_ = 0; break;
        case kTypedEnd: cursor_ = length; break;
        case kTypedUp: BrowseHistory(1); break;
        case kTypedDown: BrowseHistory(-1); break;
        case kTypedEscape: EndInput(); return false;
        case kTypedEnter: {
            // Entry goes on with an empty line once this one has run.
            const std::string line = input_;
            ReplaceInput("");
            historyIndex_ = -1;
            RunLine(line);
            break;
        }
        default:
            if (c >= 32 && c < 127) InsertInput(static_cast<char>(c));
            break;
    }
    return true;
}

void VirtualConsole::InsertInput(char c) {
    if (input_.size() >= static_cast<size_t>(kMaxInput)) {
        if (!cutReported_) {
            cutReported_ = true;
            WriteLine(kCutMessage);
        }
        return;
    }
    input_.insert(static_cast<size_t>(cursor_), 1, c);
    ++cursor_;
}

void VirtualConsole::ReplaceInput(const std::string& text) {
    input_ = text.substr(0, static_cast<size_t>(kMaxInput));
    cursor_ = static_cast<int>(input_.size());
    cutReported_ = false;
}

void VirtualConsole::BrowseHistory(int step) {
    const int index = std::clamp(historyIndex_ + step, -1, historyCount_ - 1);
    if (index == historyIndex_) return;
    historyIndex_ = index;
    ReplaceInput(index < 0 ? Empty() : history_[static_cast<size_t>(index)]);
}

void VirtualConsole::StoreInHistory(const std::string& line) {
    if (line.empty()) return;
    historyIndex_ = -1;
    std::move_backward(history_.begin(), history_.end() - 1, history_.end());
    history_[0] = line;
    historyCount_ = std::min(historyCount_ + 1, kHistorySize);
}

const std::string& VirtualConsole::HistoryEntry(int index) const {
    return index >= 0 && index < historyCount_ ? history_[static_cast<size_t>(index)] : Empty();
}

// A console command when the first word is one (a "/name" macro call
// included), Lua source otherwise: a developer can type either.
void VirtualConsole::RunLine(const std::string& line) {
    WriteLine((kPrompt + line).c_str());
    if (line.find_first_not_of(' ') == std::string::npos) return;
    const std::string word = line.substr(0, line.find(' '));
    if (OptionsManager::HasCommand(word.c_str())) {
        OptionsManager::ExecuteCommand(line.c_str());
    } else if (LuaManager* lua = GetLuaManager()) {
        if (!lua->ExecuteString(line.c_str()))
            WriteLine("Console: the Lua line failed (its error is in the log above).");
    } else {
        WriteLine("Console: no Lua state to run the line in.");
    }
    StoreInHistory(line);
}

// --- Drawing -----------------------------------------------------------------------

void VirtualConsole::DropRowCache(bool deleteLists) {
    for (CachedRow& row : rowCache_) {
        if (deleteLists && row.list != 0) glDeleteLists(row.list, 1);
        row.list = 0;
        row.text.clear();
    }
}

// Each scrollback row is a display list of its glyphs, rebuilt when the
// row's text changes: the font asks FreeType for every glyph's advance as it
// draws, which a console full of text would otherwise pay every frame.
void VirtualConsole::DrawRow(int row, const std::string& text, Font& font) {
    glPushMatrix();
    glTranslatef(0.0f, static_cast<float>(row) * lineHeight_, 0.0f);
    glScalef(kTextScale, -kTextScale, kTextScale);
    CachedRow& cached = rowCache_[static_cast<size_t>(row)];
    if (cached.list == 0 || cached.text != text || !glIsList(cached.list)) {
        if (cached.list == 0) cached.list = glGenLists(1);
        if (cached.list != 0) {
            glNewList(cached.list, GL_COMPILE);
            font.DrawGlyphsAtPen(text.c_str(), Font::kMirrorVertical);
            glEndList();
            cached.text = text;
        }
    }
    if (cached.list != 0) glCallList(cached.list);
    else font.DrawGlyphsAtPen(text.c_str(), Font::kMirrorVertical);
    glPopMatrix();
}

void VirtualConsole::Render() {
    Debug_PushPrint(false, "[Virtual Console] Begin Render\n");
    Font* font = FindSystemFont();
    if (!font) {
        Debug_PopPrint("[Virtual Console] Ended render, no font resolved\n");
        return;
    }
    if (!DrawingWithGL()) {
        Debug_PopPrint("[Virtual Console] Complete Render\n");
        return;
    }
    // The cached lists belong to one context and call one font's glyphs.
    ALLEGRO_DISPLAY* display = al_get_current_display();
    if (display != cacheDisplay_ || font->id != cacheFontId_) {
        DropRowCache(display == cacheDisplay_);
        cacheDisplay_ = display;
        cacheFontId_ = font->id;
    }
    // Copied first: nothing drawn here writes to the console, but the rows
    // must not move under the loop if something ever does.
    const std::vector<std::string> rows = VisibleLines();

    const bool skipWas = Font::GetSkipAtlasBind();
    const bool penWas = Font::GetContinuePen();
    font->BindAtlas();
    Font::SetSkipAtlasBind(true);
    Font::SetContinuePen(false);
    glPushMatrix();
    glTranslatef(originX_, originY_ + kBaseline, 0.0f);
    for (size_t row = 0; row < rows.size(); ++row) DrawRow(static_cast<int>(row), rows[row], *font);
    if (inputActive_) {
        // The input row changes with every key; it is drawn directly.
        glPushMatrix();
        glTranslatef(0.0f, static_cast<float>(kRows - 1) * lineHeight_, 0.0f);
        glScalef(kTextScale, -kTextScale, kTextScale);
        const std::string shown = kPrompt + input_;
        font->DrawGlyphsAtPen(shown.c_str(), Font::kMirrorVertical);
        // Blinks 5 ticks on, 5 off.
        if (inputTicks_ % 10 <= 4) {
            const std::string before = kPrompt + input_.substr(0, static_cast<size_t>(cursor_));
            glTranslatef(font->MeasureText(before.c_str()), 0.0f, 0.0f);
            font->DrawGlyphsAtPen("_", Font::kMirrorVertical);
        }
        glPopMatrix();
    }
    glPopMatrix();
    Font::SetSkipAtlasBind(skipWas);
    Font::SetContinuePen(penWas);
    Debug_PopPrint("[Virtual Console] Complete Render\n");
}

// --- The master console ----------------------------------------------------------

VirtualConsole& MasterVirtualConsole() {
    static VirtualConsole master;
    return master;
}

void AttachLogToMasterConsole() { Debug_SetLogTap(TapToConsole, &MasterVirtualConsole()); }
