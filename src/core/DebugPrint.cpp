#include "core/DebugPrint.h"

#include "core/EventSource.h"
#include "core/GlobalState.h"
#include "util/LinkedList.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Newest level first; each entry owns its one-byte flag.
LinkedList<bool>& Levels() {
    static LinkedList<bool> levels(true);
    return levels;
}

int g_depth = 0;
DebugChannelResolver g_resolver = nullptr;

bool TopIsOn() {
    const bool* top = Levels().FirstValue();
    return top && *top;
}

void Indent(int spaces) {
    for (int i = 0; i < spaces; ++i) std::fputc(' ', stderr);
}

void Push(bool on) {
    Levels().AddAsHead("X", new bool(on));
    if (on) ++g_depth;
}

void VPushAndPrint(bool on, const char* format, va_list args) {
    Push(on);
    if (on && format) {
        Indent(g_depth - 1);
        std::vfprintf(stderr, format, args);
    }
}

bool ResolveChannel(const char* channel) {
    if (!channel) return false;
    if (std::strcmp(channel, "TRUE") == 0) return true;
    bool on = false;
    if (g_resolver && g_resolver(channel, &on)) return on;
    return false;
}

void PopLevel() {
    if (Levels().Count() == 0) return;
    if (TopIsOn()) --g_depth;
    Levels().RemoveHead();
}

}  // namespace

void Debug_Print(const char* format, ...) {
    if (!TopIsOn() || !format) return;
    Indent(g_depth);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void Debug_PushPrint(bool levelOn, const char* format, ...) {
    va_list args;
    va_start(args, format);
    VPushAndPrint(levelOn, format, args);
    va_end(args);
}

void Debug_PushPrintS(const char* channel, const char* format, ...) {
    va_list args;
    va_start(args, format);
    VPushAndPrint(ResolveChannel(channel), format, args);
    va_end(args);
}

void Debug_PopPrint(const char* format, ...) {
    if (Levels().Count() == 0) return;
    if (TopIsOn() && format) {
        Indent(g_depth - 1);
        va_list args;
        va_start(args, format);
        std::vfprintf(stderr, format, args);
        va_end(args);
    }
    PopLevel();
}

void Debug_ForcePrint(const char* format, ...) {
    if (!format) return;
    Indent(g_depth);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void Debug_DropEvents() {
    if (EventSource* source = Global().eventSource) source->DropEvents();
}

void Debug_PrintText(const char* text) { Debug_Print("%s", text ? text : ""); }
void Debug_PushPrintText(bool levelOn, const char* text) { Debug_PushPrint(levelOn, "%s", text); }
void Debug_PushPrintSText(const char* channel, const char* text) { Debug_PushPrintS(channel, "%s", text); }
void Debug_PopPrintText(const char* text) { Debug_PopPrint("%s", text ? text : ""); }
void Debug_ForcePrintText(const char* text) { Debug_ForcePrint("%s", text ? text : ""); }

void Debug_SetChannelResolver(DebugChannelResolver resolver) { g_resolver = resolver; }

bool Debug_ChannelIsOn(const char* channel) { return ResolveChannel(channel); }

int Debug_StackSize() { return Levels().Count(); }
int Debug_Depth() { return g_depth; }

void Debug_ResetForTests() {
    Levels().Clear();
    g_depth = 0;
}
