#pragma once
// A text screen of 80 columns with a scrollback of past lines and a
// text-entry line with history: the console window shows the program-wide
// master one, which also receives the program's log.
//
// Lines are kept, not a fixed grid: the newest ones are shown, PgUp / PgDn
// page through older ones, and anything typed brings the view back to the
// bottom. While text entry runs the bottom row is the input line. A line the
// developer enters runs as a console command when its first word is one,
// and as Lua source otherwise.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct ALLEGRO_DISPLAY;
class Font;

class VirtualConsole {
public:
    static constexpr int kColumns = 80;
    // Rows on screen, the input row included while text entry runs.
    static constexpr int kRows = 15;
    // The input line holds at most this many characters (one column is left
    // for the cursor).
    static constexpr int kMaxInput = 79;
    static constexpr int kHistorySize = 10;
    // Past lines kept; older ones are dropped.
    static constexpr size_t kScrollback = 500;
    // Pen size of the 60-pixel system font: capitals 6.6 pixels tall in
    // rows 10 apart, and a typical 80-character log line takes about 400 of
    // the window's 480 pixels (its bold face is wide: at 0.18 such a line
    // would run off the screen).
    static constexpr float kTextScale = 0.15f;
    // The baseline's distance below a row's top. Capitals reach a pixel
    // above the row, so the descenders and the cursor of the last row stay
    // clear of the frame.
    static constexpr float kBaseline = 6.0f;
    // What Write does when a character would go past column 79.
    enum WrapMode : uint8_t {
        kWrapDrop = 0,      // new line; the rest of that text line is dropped
        kWrapContinue = 1,  // new line and go on
        kWrapWords = 2,     // the row's last word moves down with it (a row
                            // with no space breaks at the column)
    };

    VirtualConsole();
    ~VirtualConsole();
    VirtualConsole(const VirtualConsole&) = delete;
    VirtualConsole& operator=(const VirtualConsole&) = delete;

    // Writes at the end of the newest line; "\n" starts a new one, a tab
    // moves to the next multiple of 4 columns, "\r" is ignored and other
    // control bytes show as '?'.
    void Write(const char* text);
    void Write(const char* text, size_t length);
    void WriteLine(const char* text);
    void NewLine();
    // Clears the input line and the typed-character queue; entry runs.
    void StartInput();
    // Entry stops; the typed-character queue is emptied.
    void EndInput();
    bool IsInputActive() const;
    // Once a tick: takes the typed characters of the control manager.
    void ProcessInput();
    // One typed-character byte, as ProcessInput handles it. False when it
    // ended text entry (the rest of the tick's characters were discarded).
    bool TypeChar(uint8_t c);
    // Draws the rows in the current colour at the current model-view (the
    // console window's corner): nothing without the system font, no GL call
    // while drawing is off.
    void Render();

    // --- Settings.
    void SetWrapMode(uint8_t mode) { wrapMode_ = mode <= kWrapWords ? mode : static_cast<uint8_t>(kWrapWords); }
    uint8_t GetWrapMode() const { return wrapMode_; }
    float OriginX() const { return originX_; }
    float OriginY() const { return originY_; }
    float LineHeight() const { return lineHeight_; }

    // --- What is shown (tests, and Render).
    // Lines held, oldest first; the newest is the one being written (it may
    // be empty).
    size_t LineCount() const { return lines_.size(); }
    const std::string& Line(size_t index) const;
    // The scrollback rows on screen, top to bottom: the newest lines (an
    // empty line being written is not shown), moved back by the scroll.
    std::vector<std::string> VisibleLines() const;
    // Rows of scrollback on screen: kRows, one less while entry runs.
    int PageRows() const { return inputActive_ ? kRows - 1 : kRows; }
    // Lines the view is moved back from the newest; 0 at the bottom.
    int ScrollOffset() const { return scroll_; }
    void ScrollBy(int lines);

    // --- Text entry.
    const std::string& InputLine() const { return input_; }
    int InputCursor() const { return cursor_; }
    int InputTicks() const { return inputTicks_; }
    // Most recent first; "" past the stored ones.
    const std::string& HistoryEntry(int index) const;
    int HistoryCount() const { return historyCount_; }

private:
    // Stores one character at the end of the newest line, wrapping first
    // when the line is full. False when the rest of the text line is to be
    // dropped.
    bool Put(char c);
    void InsertInput(char c);
    void ReplaceInput(const std::string& text);
    void BrowseHistory(int step);
    void StoreInHistory(const std::string& line);
    void RunLine(const std::string& line);
    void ResetScroll() { scroll_ = 0; }

    // GL row cache.
    struct CachedRow {
        uint32_t list = 0;
        std::string text;
    };
    void DropRowCache(bool deleteLists);
    void DrawRow(int row, const std::string& text, Font& font);

    std::deque<std::string> lines_;
    int scroll_ = 0;
    uint8_t wrapMode_ = kWrapWords;
    float originX_ = 12.0f;
    float originY_ = 8.0f;
    float lineHeight_ = 10.0f;

    int inputTicks_ = 0;
    bool inputActive_ = false;
    std::string input_;
    int cursor_ = 0;
    // The line was cut at kMaxInput and the console said so.
    bool cutReported_ = false;
    // -1: at the line being typed; 0..: the history entry shown.
    int historyIndex_ = -1;
    std::array<std::string, kHistorySize> history_;
    int historyCount_ = 0;

    std::array<CachedRow, kRows> rowCache_;
    // The context and font the cached lists were built with.
    ALLEGRO_DISPLAY* cacheDisplay_ = nullptr;
    int32_t cacheFontId_ = 0;
};

// The program-wide console, made on first use and kept to the end.
VirtualConsole& MasterVirtualConsole();
// From here on every line the program logs is also written to the master
// console (start-up calls it once the GUI exists). The master console's end
// detaches it.
void AttachLogToMasterConsole();
