#pragma once
// Nested trace output on standard error. Each traced activity pushes a print
// level when it begins and pops it when it ends; a level is on or off, set by
// a plain flag or by a named channel (a boolean option of that name, so the
// configuration can switch on, say, the main-loop trace). Lines are indented
// by the number of levels that are on.

#include <cstddef>

#define IV_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

// Prints when the top level is on, indented by the depth.
void Debug_Print(const char* format, ...) IV_PRINTF(1, 2);
// Pushes a level; prints when it is on, indented by depth - 1.
void Debug_PushPrint(bool levelOn, const char* format, ...) IV_PRINTF(2, 3);
// Pushes a level whose flag is the boolean option named `channel` ("TRUE" is
// always on; a name that is no boolean option is off). Does nothing at all
// when the channel or the format is missing, or before the options exist
// (no resolver is installed yet).
void Debug_PushPrintS(const char* channel, const char* format, ...) IV_PRINTF(2, 3);
// Prints when the top level is on, then pops it. Nothing on an empty stack.
void Debug_PopPrint(const char* format, ...) IV_PRINTF(1, 2);
// Prints whatever the stack holds, indented by the depth.
void Debug_ForcePrint(const char* format, ...) IV_PRINTF(1, 2);

// Indentation stops growing here (with one message when a trace goes
// deeper): a runaway nesting must not turn every line into a wall of
// spaces.
constexpr int kDebugMaxIndent = 64;
// Discards every event waiting in the main event queue.
void Debug_DropEvents();

// Verbatim forms for script text: no format expansion, so "%" stays as is.
void Debug_PrintText(const char* text);
void Debug_PushPrintText(bool levelOn, const char* text);
void Debug_PushPrintSText(const char* channel, const char* text);
void Debug_PopPrintText(const char* text);
void Debug_ForcePrintText(const char* text);

// How channel names become on/off: stores the channel's state in *isOn and
// returns true. The options layer installs its lookup here when it is
// created and removes it when it goes.
using DebugChannelResolver = bool (*)(const char* channel, bool* isOn);
void Debug_SetChannelResolver(DebugChannelResolver resolver);

// A second reader of the log: called with every piece of text the functions
// above write to standard error, indentation included, in the same pieces
// (the console window shows the log this way). One reader at a time; a null
// tap removes it. Text printed while the tap runs reaches standard error
// only, so a reader that prints cannot feed itself.
using DebugLogTap = void (*)(void* context, const char* text, size_t length);
void Debug_SetLogTap(DebugLogTap tap, void* context);
// The context of the installed tap, null when there is none.
void* Debug_LogTapContext();

// Writes `text` to standard error as it is (no indentation) and hands it to
// the log tap: for messages printed outside the print stack, so the console
// window shows them too.
void Debug_WriteLogText(const char* text);

// Whether the named channel is on right now (false when it can't be resolved).
bool Debug_ChannelIsOn(const char* channel);

// Inspection, used by tests and by code that checks pairing.
int Debug_StackSize();
int Debug_Depth();
// Empties the stack (tests only: each test starts from a clean stack).
void Debug_ResetForTests();
