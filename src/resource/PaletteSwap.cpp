// Applying a palette's swap set through the swap shader.

#include <cstdio>

#include "core/GlobalState.h"
#include "platform/DisplayManager.h"
#include "platform/GLEntryPoints.h"
#include "resource/Palette.h"

namespace {

// The shader declares arrays of this size; uniforms past it do not exist.
constexpr int32_t kMaxSwapColors = 128;

}  // namespace

// The set is looked up before any GL work, so an unknown set returns null and leaves the current
// program untouched. Without a display, GL entry points or an active program, the set is still
// returned, and nothing is applied.
const SwapSet* Palette::ApplyPaletteSwap(const std::string& setName) const {
    const SwapSet* set = FindSwapSet(setName);
    if (!set) return nullptr;
    DisplayManager* display = Global().displayManager;
    if (!display || !Global().display || !GLEntryPointsReady()) return set;
    display->UseProgram("XPaletteSwap");
    const uint32_t program = display->GetActiveProgram();
    if (!program) return set;
    const int32_t count = GetColorCount();
    // uTotalColors receives the full count even past 128; for 200 colours it is 200 while only 128
    // pairs are written.
    ivglUniform1i(ivglGetUniformLocation(program, "uTotalColors"), count);
    const int32_t pairs = count < kMaxSwapColors ? count : kMaxSwapColors;
    char name[32];
    for (int32_t i = 0; i < pairs; ++i) {
        const PaletteColor src = GetBaseColor(i);
        // When the set is shorter than the base colours, the missing indices map each colour to
        // itself.
        const PaletteColor dst = i < static_cast<int32_t>(set->colors.size()) ? set->colors[i] : src;
        // The 32-byte buffer holds the longest name written, "uDstColor[127]".
        std::snprintf(name, sizeof name, "uSrcColor[%i]", i);
        ivglUniform4f(ivglGetUniformLocation(program, name), src.r, src.g, src.b, src.a);
        std::snprintf(name, sizeof name, "uDstColor[%i]", i);
        ivglUniform4f(ivglGetUniformLocation(program, name), dst.r, dst.g, dst.b, dst.a);
    }
    return set;
}

void Palette::ClearPaletteSwap() {
    if (Global().displayManager) Global().displayManager->UseProgram(nullptr);
}
