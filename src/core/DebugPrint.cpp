/*
 * Writes nested, indented debug lines to standard error and to an optional tap. A stack of levels,
 * each on or off, records which pushes print. g_depth counts only the on levels and sets the
 * indentation, so an off level silences Debug_Print until it is popped without shifting the lines
 * around it. Each push adds one level and Debug_PopPrint removes one, printing its text at that
 * level's indent before the pop. Channel names become on or off through a resolver set from
 * outside, while Debug_ForcePrint and Debug_WriteLogText ignore the stack.
 */
#include "core/DebugPrint.h"

#include "core/EventSource.h"
#include "core/GlobalState.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Newest level at the back.
std::vector<bool>& Levels() {
    // A function-local static is built on first use, so pushes made during other static
    // initialisation find it ready.
    static std::vector<bool> levels;
    return levels;
}

int g_depth = 0;
DebugChannelResolver g_resolver = nullptr;
bool g_capReported = false;

// With nothing pushed the top counts as off, so Debug_Print is silent outside every level.
bool TopIsOn() { return !Levels().empty() && Levels().back(); }

DebugLogTap g_tap = nullptr;
void* g_tapContext = nullptr;
// Guards against re-entry: a tap that itself logs would otherwise call itself again with no end.
bool g_inTap = false;

// Every piece of log text goes out here: to standard error, and to the tap
// unless the tap itself is printing.
void Emit(const char* text, size_t length) {
    std::fwrite(text, 1, length, stderr);
    // Empty text is not handed to the tap.
    if (!g_tap || g_inTap || length == 0) return;
    g_inTap = true;
    g_tap(g_tapContext, text, length);
    g_inTap = false;
}

// One line: the indentation and the text go out in one write, so deep
// nesting costs no more than shallow.
void VWriteIndented(int depth, const char* format, va_list args) {
    // Past kDebugMaxIndent, lines stay at that indent; the notice prints once until PopLevel
    // brings the depth back within the cap.
    if (depth > kDebugMaxIndent) {
        if (!g_capReported) {
            g_capReported = true;
            char notice[128];
            const int length = std::snprintf(notice, sizeof(notice),
                                             "Debug print: more than %i levels are on; deeper lines are "
                                             "indented by %i.\n",
                                             kDebugMaxIndent, kDebugMaxIndent);
            // snprintf returns the length it wanted, so the write is cut to what fit in the
            // buffer, without its terminator.
            if (length > 0) Emit(notice, std::min(static_cast<size_t>(length), sizeof(notice) - 1));
        }
        depth = kDebugMaxIndent;
    }
    char buffer[512];
    // A negative depth counts as no indentation.
    const int indent = depth > 0 ? depth : 0;
    std::memset(buffer, ' ', static_cast<size_t>(indent));
    va_list copy;
    // The first try uses up the copy, which leaves args untouched for a second formatting if the
    // line is too long.
    va_copy(copy, args);
    const int length = std::vsnprintf(buffer + indent, sizeof(buffer) - static_cast<size_t>(indent), format, copy);
    va_end(copy);
    if (length < 0) return;
    // With indent 4, 300 characters of text fit the 512-byte buffer; 600 characters make vsnprintf
    // report 600, and the line goes through the heap string instead.
    if (static_cast<size_t>(indent + length) < sizeof(buffer)) {
        Emit(buffer, static_cast<size_t>(indent + length));
        return;
    }
    std::string line(static_cast<size_t>(indent), ' ');
    // The extra byte holds vsnprintf's terminator; only indent + length bytes are emitted.
    line.resize(static_cast<size_t>(indent + length) + 1);
    std::vsnprintf(line.data() + indent, static_cast<size_t>(length) + 1, format, args);
    Emit(line.data(), static_cast<size_t>(indent + length));
}

void Push(bool on) {
    Levels().push_back(on);
    if (on) ++g_depth;
}

void VPushAndPrint(bool on, const char* format, va_list args) {
    Push(on);
    // The push's own line prints at depth - 1, level with the lines printed before the push, while
    // lines inside the new level are indented one further.
    if (on && format) VWriteIndented(g_depth - 1, format, args);
}

void PopLevel() {
    if (Levels().empty()) return;
    // Only on levels added to g_depth, so only they take one back.
    if (TopIsOn()) --g_depth;
    Levels().pop_back();
    // Rearms the over-cap notice once the depth is within the cap again.
    if (g_depth <= kDebugMaxIndent) g_capReported = false;
}

}  // namespace

void Debug_Print(const char* format, ...) {
    if (!TopIsOn() || !format) return;
    va_list args;
    va_start(args, format);
    VWriteIndented(g_depth, format, args);
    va_end(args);
}

void Debug_PushPrint(bool levelOn, const char* format, ...) {
    va_list args;
    va_start(args, format);
    VPushAndPrint(levelOn, format, args);
    va_end(args);
}

void Debug_PushPrintS(const char* channel, const char* format, ...) {
    // Channels are options: before the options exist there is nothing to
    // push (and the matching pop finds whatever was there before).
    if (!channel || !format || !g_resolver) return;
    va_list args;
    va_start(args, format);
    VPushAndPrint(Debug_ChannelIsOn(channel), format, args);
    va_end(args);
}

void Debug_PopPrint(const char* format, ...) {
    if (Levels().empty()) return;
    if (TopIsOn() && format) {
        va_list args;
        va_start(args, format);
        VWriteIndented(g_depth - 1, format, args);
        va_end(args);
    }
    PopLevel();
}

void Debug_ForcePrint(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    VWriteIndented(g_depth, format, args);
    va_end(args);
}

void Debug_DropEvents() {
    if (EventSource* source = Global().eventSource) source->DropEvents();
}

// The Text variants pass the string through "%s", so percent signs in it are printed rather than
// read as format directives.
void Debug_PrintText(const char* text) { Debug_Print("%s", text ? text : ""); }
void Debug_PushPrintText(bool levelOn, const char* text) { Debug_PushPrint(levelOn, "%s", text); }
void Debug_PushPrintSText(const char* channel, const char* text) { Debug_PushPrintS(channel, "%s", text); }
void Debug_PopPrintText(const char* text) { Debug_PopPrint("%s", text ? text : ""); }
void Debug_WriteLogText(const char* text) {
    if (text) Emit(text, std::strlen(text));
}

void Debug_ForcePrintText(const char* text) { Debug_ForcePrint("%s", text ? text : ""); }

void Debug_SetChannelResolver(DebugChannelResolver resolver) { g_resolver = resolver; }

void Debug_SetLogTap(DebugLogTap tap, void* context) {
    g_tap = tap;
    // The context is dropped together with the tap, so Debug_LogTapContext never reports a context
    // without a tap.
    g_tapContext = tap ? context : nullptr;
}

void* Debug_LogTapContext() { return g_tapContext; }

bool Debug_ChannelIsOn(const char* channel) {
    if (!channel) return false;
    // "TRUE" is on even with no resolver; any other channel is on only when the resolver knows it
    // and reports it on.
    if (std::strcmp(channel, "TRUE") == 0) return true;
    bool on = false;
    return g_resolver && g_resolver(channel, &on) && on;
}

int Debug_StackSize() { return static_cast<int>(Levels().size()); }
int Debug_Depth() { return g_depth; }

// The resolver and the tap stay installed; only the level stack, the depth and the notice flag
// start over.
void Debug_ResetForTests() {
    Levels().clear();
    g_depth = 0;
    g_capReported = false;
}
