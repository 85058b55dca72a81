#include "script/ScriptReference.h"

#include <algorithm>
#include <map>
#include <set>

#include "script/LuaBinding.h"

namespace {

// A message's format as a scripter sees it in the log: without its line
// end, in a code span.
std::string MessageText(const char* format) {
    std::string text = format ? format : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '|') {
            out += "\\|";
        } else {
            out += c;
        }
    }
    return "`" + out + "`";
}

std::string MuteNote(Mute mute) { return mute == Mute::WhenSilenced ? " (muted by `LM_SetSilenceFlag`)" : ""; }

std::string ResultText(Result result, double number, const char* text = "") {
    switch (result) {
        case Result::Nothing: return "nothing";
        case Result::Nil: return "nil";
        case Result::False: return "false";
        case Result::Text: return std::string("\"") + text + "\"";
        case Result::Number: {
            std::string text = std::to_string(number);
            text.erase(text.find_last_not_of('0') + 1);
            if (!text.empty() && text.back() == '.') text.pop_back();
            return text;
        }
    }
    return "nothing";
}

std::string Anchor(const char* name) {
    std::string out;
    for (const char* c = name; *c; ++c) {
        const char ch = *c;
        if (ch >= 'A' && ch <= 'Z') {
            out += static_cast<char>(ch - 'A' + 'a');
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-') {
            out += ch;
        } else if (ch == ' ') {
            out += '-';
        }
    }
    return out;
}

std::string Cell(const char* text) {
    std::string out;
    for (const char* c = text; c && *c; ++c) out += *c == '|' ? std::string("\\|") : std::string(1, *c);
    return out;
}

std::string CountText(const ArgCount& count) {
    const std::string described = count.Describe();
    return described == "1" ? "1 argument" : described + " arguments";
}

void WriteProperties(std::string& page, const ScriptFunction& row) {
    const PropertySetInfo& set = *row.properties;
    page += "\n| Property | Values | Returns | What it does |\n|---|---|---|---|\n";
    for (size_t i = 0; i < set.Size(); ++i) {
        const PropertyInfo& property = set.At(i);
        std::string name = std::string("`\"") + Cell(property.name) + "\"`";
        if (property.words & kAnyCase) name += " (any case)";
        std::string doc = Cell(property.doc);
        if (property.words & kNoObject) doc += " Needs no active object.";
        page += "| " + name + " | " + (property.args[0] ? Cell(property.args) : std::string("-")) + " | " +
                (property.returns[0] ? Cell(property.returns) : std::string("-")) + " | " + doc + " |\n";
    }
    const NoMatch& noMatch = set.NoMatchMessage();
    page += "\nA name and count that match no row ";
    page += noMatch.format ? "print " + MessageText(noMatch.format) + MuteNote(noMatch.mute) + " and return "
                           : std::string("do nothing and return ");
    page += ResultText(noMatch.result, 0) + ". The count includes the property name.\n";
}

void WriteFunction(std::string& page, const ScriptFunction& row) {
    page += "\n### " + std::string(row.name) + "\n\n";
    page += "`" + std::string(row.name) + "(" + row.args + ")`";
    page += row.returns[0] ? " returns " + Cell(row.returns) : std::string(", no result");
    page += "\n\n" + std::string(row.doc) + "\n";
    const Refusal& refusal = row.refusal;
    if (refusal.message) {
        page += "\nTakes " + CountText(row.count) + "; any other count";
        if (!refusal.anyValue) page += " (or an argument with a `__tostring` metamethod)";
        page += refusal.message->format ? " prints " + MessageText(refusal.message->format) +
                                              MuteNote(refusal.message->mute) + " and returns "
                                        : std::string(" does nothing and returns ");
        page += ResultText(refusal.result, refusal.number, refusal.text) + ".\n";
    } else {
        page += "\nThe count is not checked: missing arguments read as nil, extra ones are ignored.\n";
    }
    if (row.properties) WriteProperties(page, row);
}

void WriteMessages(std::string& page, const ScriptFamily& family) {
    std::vector<std::string> lines;
    std::set<std::string> seen;
    auto add = [&](const char* format, Mute mute) {
        if (!format) return;
        std::string line = "- " + MessageText(format) + MuteNote(mute);
        if (seen.insert(line).second) lines.push_back(line);
    };
    for (const ScriptFunction& row : family.functions) {
        if (row.refusal.message) add(row.refusal.message->format, row.refusal.message->mute);
        if (row.properties) add(row.properties->NoMatchMessage().format, row.properties->NoMatchMessage().mute);
    }
    for (const FunctionMessage* message : family.messages) add(message->format, message->mute);
    if (lines.empty()) return;
    page += "\n## Messages\n\nWhat the functions of this family print on the log (`%s`, `%i` stand for the names "
            "and numbers of the call; most messages begin with the function's name). Nothing here raises a Lua "
            "error: the call returns and the script goes on.\n\n";
    for (const std::string& line : lines) page += line + "\n";
}

// The title with every character that is not a letter or a digit as "-".
std::string FamilyFile(const ScriptFamily& family) {
    std::string name;
    for (const char* c = family.title; *c; ++c) {
        const bool plain = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9');
        name += plain ? *c : '-';
    }
    return name + ".md";
}

}  // namespace

std::vector<ReferencePage> WriteScriptReference(std::span<const ScriptFamily* const> families) {
    std::vector<ReferencePage> pages;
    struct IndexEntry {
        std::string name;
        std::string file;
        std::string doc;
    };
    std::vector<IndexEntry> index;

    for (const ScriptFamily* family : families) {
        std::string page = "# " + std::string(family->title) + "\n\n" + family->about + "\n\n";
        page += "[Every function](README.md) · written from the engine's function rows; do not edit by hand.\n";
        page += "\n## Functions\n\n";
        for (const ScriptFunction& row : family->functions)
            page += "- [" + std::string(row.name) + "](#" + Anchor(row.name) + ")\n";
        for (const ScriptFunction& row : family->functions) {
            WriteFunction(page, row);
            index.push_back({row.name, FamilyFile(*family), row.doc});
        }
        WriteMessages(page, *family);
        pages.push_back({FamilyFile(*family), page});
    }

    std::stable_sort(index.begin(), index.end(), [](const IndexEntry& a, const IndexEntry& b) { return a.name < b.name; });
    std::string text =
        "# Scripting reference\n\n"
        "Every function the engine registers for Lua scripts, one page per family, written from the engine's "
        "own function rows (`cmake --build <build> --target scripting-reference`); the test suite fails when "
        "these pages differ from what the rows say.\n\n"
        "How to read an entry:\n\n"
        "- **Arguments** are listed as a script writes them. `x, y` is exactly two; `[` opens an optional tail "
        "(`x, y[, w, h]` is two or four); a trailing `...` takes any number more (`name, ...` is at least one).\n"
        "- **A wrong count** never raises a Lua error: the call prints its message on the log and returns what "
        "the entry says, and the script goes on. `LM_SetSilenceFlag(true)` mutes the messages marked so.\n"
        "- **Numbers** given where the engine keeps a whole number are truncated toward zero and kept in the "
        "32-bit range; text arguments accept numbers; a value with a `__tostring` metamethod is refused.\n"
        "- **Properties**: `*_SetProperty` and `*_GetProperty` take the property name first, then its values; "
        "the first row whose name and total count match is applied.\n\n"
        "## Families\n\n";
    for (const ScriptFamily* family : families) {
        text += "- [" + std::string(family->title) + "](" + FamilyFile(*family) + ") (" +
                std::to_string(family->functions.size()) + ")\n";
    }
    text += "\n## Every function\n\n| Function | What it does |\n|---|---|\n";
    for (const IndexEntry& entry : index)
        text += "| [" + entry.name + "](" + entry.file + "#" + Anchor(entry.name.c_str()) + ") | " +
                Cell(entry.doc.c_str()) + " |\n";
    pages.push_back({"README.md", text});
    return pages;
}
