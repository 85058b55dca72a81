#pragma once
// Splits console command lines into arguments. A line is a header word (the
// command name) followed by arguments separated by runs of spaces; an
// argument that starts with a double quote runs to the next unescaped quote
// and may hold spaces, with backslash-quote standing for a quote. A quote
// left open runs to the end of the line.
//
// Failures set g_parseErrorFlag (util/Utilities.h).

#include <optional>
#include <string>

// Position of argument n (0-based, the header not counted), or 0 with the
// error flag set when there is none. With n < 0: the number of arguments.
int TokenStart(const char* line, int n);
// Number of arguments after the header; an empty or null line gives 0 and
// sets the error flag.
int TokenCount(const char* line);
// Argument n without its quotes, backslash-quote turned into a quote.
std::optional<std::string> GetToken(const char* line, int n);
// The number at the start of argument n; 0 when there is none.
float GetTokenFloat(const char* line, int n);
// GetTokenFloat truncated toward zero (saturated to the int range).
int GetTokenInt(const char* line, int n);
