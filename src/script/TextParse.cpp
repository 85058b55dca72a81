/*
 * Finds arguments by counting the places where a non-space follows a space outside quotes.
 * TokenStart is the one scanner: TokenCount asks it for a total by passing -1, and GetToken,
 * GetTokenFloat and GetTokenInt each locate their argument through it before reading. An argument
 * always follows a space, so its position is at least 1, and 0 can mean "none". The error flag is
 * only ever set here, never cleared.
 */
#include "script/TextParse.h"

#include "core/DebugPrint.h"
#include "util/Utilities.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace {

bool IsUnescapedQuote(const char* line, int i) {
    return line[i] == '"' && (i == 0 || line[i - 1] != '\\');
}

}  // namespace

int TokenStart(const char* line, int n) {
    if (!line) {
        g_parseErrorFlag = true;
        return 0;
    }
    bool insideQuotes = false;
    bool afterSpace = false;
    int count = 0;
    // For `say "a b" c`, argument 0 starts at 4 and argument 1 at 10, because the space inside the
    // quotes is skipped.
    for (int i = 0; line[i] != '\0'; ++i) {
        if (!insideQuotes) {
            if (line[i] == ' ') {
                afterSpace = true;
            } else if (afterSpace) {
                if (count == n) return i;
                ++count;
                afterSpace = false;
            }
        }
        // The toggle comes after the start test, so an opening quote both starts its argument and
        // turns quoting on.
        if (IsUnescapedQuote(line, i)) insideQuotes = !insideQuotes;
    }
    // count never equals a negative n, so the loop runs to the end and this returns the total, 2
    // for `say "a b" c`.
    if (n < 0) return count;
    g_parseErrorFlag = true;
    return 0;
}

int TokenCount(const char* line) {
    if (!line || !*line) {
        g_parseErrorFlag = true;
        return 0;
    }
    return TokenStart(line, -1);
}

std::optional<std::string> GetToken(const char* line, int n) {
    Debug_PushPrintS("Debug_Parsing", "[Parsing] %s\n", line ? line : "(null)");
    if (!line || n < 0) {
        g_parseErrorFlag = true;
        Debug_PopPrint("[Parsing] Failed, invalid header.\n");
        return std::nullopt;
    }
    int p = TokenStart(line, n);
    if (p == 0) {
        g_parseErrorFlag = true;
        Debug_PopPrint("[Parsing] 0th Letter is invalid.\n");
        return std::nullopt;
    }

    bool quoted = line[p] == '"';
    int start = quoted ? p + 1 : p;
    int end = start;
    if (quoted) {
        while (line[end] != '\0' && !IsUnescapedQuote(line, end)) ++end;
    } else {
        while (line[end] != '\0' && line[end] != ' ') ++end;
    }
    if (end == start) {
        g_parseErrorFlag = true;
        Debug_PopPrint("[Parsing] Error, string computed zero characters.\n");
        return std::nullopt;
    }

    std::string out;
    out.reserve(static_cast<size_t>(end - start));
    for (int i = start; i < end; ++i) {
        // A backslash is dropped only before a quote, so `"a\"b"` gives a"b.
        if (line[i] == '\\' && i + 1 < end && line[i + 1] == '"') continue;
        out.push_back(line[i]);
    }
    Debug_PopPrint("[Parsing] Completed |%s|\n", out.c_str());
    return out;
}

float GetTokenFloat(const char* line, int n) {
    if (!line || n < 0) return 0.0f;
    int p = TokenStart(line, n);
    if (p == 0) return 0.0f;
    float value = 0.0f;
    // A quoted argument begins with '"', which %f cannot read, so it gives 0; "12abc" gives 12.
    if (std::sscanf(line + p, "%f", &value) != 1) return 0.0f;
    return value;
}

int GetTokenInt(const char* line, int n) {
    float value = GetTokenFloat(line, n);
    if (std::isnan(value)) return 0;
    // Out-of-range values saturate: 3e10 gives INT_MAX, and -2.7 truncates to -2.
    if (value >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}
