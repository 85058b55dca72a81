#pragma once
// The two gears (update/render pairs) and the three switches between them,
// installed into the global state.
// The game gear runs gameplay; the level-select gear runs the title and
// stage-select screens.

struct FrameState;

void GameGearUpdate(FrameState& frame);
void GameGearRender(FrameState& frame);
void LevelSelectGearUpdate(FrameState& frame);
void LevelSelectGearRender(FrameState& frame);

// Whether the game gear's last tick held the world (ran no entity update
// for a pausing screen or a refill); false after a menus' tick.
bool WorldHeldLastTick();

// The measured frame rate in the top right corner, when "ShowFPS" is on.
void DrawFpsText(int flags);

// Hands the first gear and the three switches to the global state, where
// code below app/ switches through SwitchToGameGear and its kin (part of
// InstallEngineLinks).
void InstallGears();
