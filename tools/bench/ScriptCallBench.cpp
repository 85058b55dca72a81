// How much a call from Lua into a registered engine function costs on top of
// Lua's own call. Prints nanoseconds per call for a Lua loop that calls:
//   baseline  a bare C function that returns nothing,
//   checked   a row: the binding layer's call path, argument reading and
//             count check,
//   manager   an LM_ function that also finds its manager,
//   random    LM_GetRandomNumber (check, two reads, the generator, result).
// Usage: script_call_bench [calls] [case]   (default 5,000,000 calls, all
// cases; a case name runs only that loop)
// For instruction counts run it under valgrind --tool=callgrind with two call
// counts and divide the difference by the difference in calls.

#include "script/LuaBinding.h"
#include "script/LuaManager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Bare(lua_State*) { return 0; }

int Checked(lua_State* L, const ScriptArgs& args) {
    return ReturnNumber(L, args.Float(1) + static_cast<float>(args.Int(2)));
}

constexpr ScriptFunction kRows[] = {{"Checked", Checked, "x, n", "sum", "Adds."}};
const ScriptFamily kFamily{"Bench", "Calls timed by the bench.", kRows};

double TimeLoop(LuaManager& lm, const char* call, long calls) {
    std::string code = "for i = 1, " + std::to_string(calls) + " do " + call + " end";
    auto start = std::chrono::steady_clock::now();
    lm.ExecuteString(code.c_str());
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(calls);
}

}  // namespace

int main(int argc, char** argv) {
    long calls = argc > 1 ? std::atol(argv[1]) : 5000000;
    if (calls <= 0) calls = 1;
    LuaManager lm;
    // Lua's own registration: the cost of a call with no layer at all.
    lua_register(lm.GetLuaState(), "Bare", Bare);
    RegisterFamily(lm.GetLuaState(), kFamily);

    struct Case {
        const char* name;
        const char* call;
    } cases[] = {{"empty", ""},
                 {"baseline", "Bare(1, 2)"},
                 {"checked", "Checked(1.5, 2)"},
                 {"manager", "LM_IsTarball()"},
                 {"random", "LM_GetRandomNumber(1, 6)"}};
    const char* only = argc > 2 ? argv[2] : nullptr;
    std::printf("calls per case: %ld\n", calls);
    double baseline = 0.0;
    for (const Case& c : cases) {
        if (only && std::string(only) != c.name) continue;
        double ns = TimeLoop(lm, c.call, calls);
        if (std::string(c.name) == "baseline") baseline = ns;
        std::printf("%-9s %7.1f ns/call", c.name, ns);
        if (baseline > 0.0 && std::string(c.name) != "baseline") std::printf("  (+%.1f over baseline)", ns - baseline);
        std::printf("\n");
    }
    return 0;
}
