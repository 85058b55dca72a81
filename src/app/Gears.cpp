#include "app/Gears.h"

#include "app/LevelWatcher.h"
#include "app/MainLoop.h"
#include "camera/CameraManager.h"
#include "core/CorvelBeatsLink.h"
#include "core/DebugPrint.h"
#include "core/EventSource.h"
#include "core/GlobalState.h"
#include "entity/EntityManager.h"
#include "entity/PlayerEntity.h"
#include "entity/PlayerGauges.h"
#include "gui/GUIManager.h"
#include "gui/GUISBossHealthBar.h"
#include "gui/GUISBrisaHealthBar.h"
#include "gui/GUISLevelSelectScreen.h"
#include "gui/GUISTitleScreen.h"
#include "gui/TransitionManager.h"
#include "platform/AudioManager.h"
#include "platform/ControlManager.h"
#include "platform/DisplayManager.h"
#include "platform/OptionsManager.h"
#include "resource/Font.h"
#include "world/MapManager.h"
#include "world/SpawnManager.h"

#include <allegro5/allegro_opengl.h>

#include <algorithm>
#include <cstdio>

namespace {

bool TransitionCovers() {
    const TransitionManager* transitions = GetTransitionManager();
    return transitions && transitions->Covers();
}

void RenderTransition() {
    if (TransitionManager* transitions = GetTransitionManager()) transitions->Render();
}

bool EventsWaiting() {
    EventSource* source = Global().eventSource;
    return source && !source->IsEmpty();
}

// Letter-boxed viewport and the virtual-screen projection. Drawing-off runs
// still compute the viewport, which is plain arithmetic.
void BeginFrame() {
    DisplayManager* dm = GetDisplayManager();
    if (!dm) return;
    dm->ComputeViewport();
    if (Global().drawingEnabled) dm->BeginVirtualProjection();
}

void EndFrame() {
    DisplayManager* dm = GetDisplayManager();
    if (!dm || !Global().drawingEnabled) return;
    dm->PresentFrame();
    dm->EndVirtualProjection();
}

void ClearFrame(bool withDepth) {
    if (!Global().drawingEnabled) return;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    if (withDepth) {
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

// Both switches that leave the game drop the level and everything in it.
void ResetWorldForMenus() {
    if (CorvelCamera* camera = ActiveCamera()) camera->Reset();
    if (MapManager* maps = GetMapManager()) maps->CleanMap();
    if (EntityManager* entities = GetEntityManager()) {
        // The player forgets its respawn point, mech, ladder and checkpoint
        // before the entities they point at go.
        entities->GetPlayer()->ClearRespawnPoint();
        entities->WipeLevelEntities();
        entities->ResetSpecialLists();
    }
    if (SpawnManager* spawns = GetSpawnManager()) spawns->Clear();
    if (GUIManager* gui = GetGUIManager()) {
        if (auto* boss = gui->Find<GUISBossHealthBar>("BossHealthBar")) {
            boss->ClearTarget();
            boss->Hide();
        }
    }
}

// The GUI's part of every gear's tick: the hot keys, then the objects.
void UpdateGUI() {
    GUIManager* gui = GetGUIManager();
    Debug_Print("Hotkeys\n");
    if (gui) gui->CheckHotKeys();
    Debug_Print("GUI\n");
    if (gui) gui->Update(-1);
}

// Whether the world waits this tick: a pausing screen, or a refill or tank
// presentation that the player's health bar runs. A refill with no bar to
// run it (hidden, or not made) is finished at once instead, so it never
// holds the world for good.
bool gWorldHeld = false;

bool WorldHeld() {
    GUIManager* gui = GetGUIManager();
    if (gui && gui->AnyPausesGame()) return true;
    EntityManager* entities = GetEntityManager();
    PlayerGauges* gauges = entities && entities->GetPlayer() ? entities->GetPlayer()->Gauges() : nullptr;
    if (!gauges || !GUISBrisaHealthBar::RefillPending(*gauges)) return false;
    const GUIBaseObject* bar = gui ? gui->FindObject("BrisaHealthBar") : nullptr;
    if (bar && bar->IsVisible()) return true;
    GUISBrisaHealthBar::FinishRefillsAtOnce(*gauges);
    return false;
}

// The start of every gear's tick: the network link, the music fades (they
// step once per tick whatever screen is up) and the controls.
void UpdateLinkAudioAndControls() {
    GlobalState& g = Global();
    if (g.beatsLink) g.beatsLink->Update();
    if (g.audioManager) g.audioManager->Update();
    Debug_Print("Controls\n");
    if (g.controlManager) g.controlManager->Update(1, 0);
}

}  // namespace

// The measured frame rate near the top right corner of the virtual screen,
// with the system font at a quarter of its size. Both gears call it. The
// text is centred on x 450 by its real width (the font's own centring flag
// never moves a loaded font's text), and kept 4 pixels inside the right
// edge, so wide figures are not cut off.
void DrawFpsText(int flags) {
    GlobalState& g = Global();
    if (!g.systemFont || !g.drawingEnabled || !g.optionsManager || !g.optionsManager->GetBool("ShowFPS")) return;
    char text[32];
    std::snprintf(text, sizeof text, "%04.1f", static_cast<double>(g.measuredFps));
    const float width = g.systemFont->MeasureText(text) * 0.25f;
    const float left = std::min(450.0f - width / 2.0f, static_cast<float>(g.virtualWidth) - 4.0f - width);
    glPushMatrix();
    glTranslatef(left, 10.0f, 0.0f);
    glScalef(0.25f, -0.25f, 1.0f);
    g.systemFont->DrawText(0.0f, 0.0f, flags, text);
    glPopMatrix();
}


bool WorldHeldLastTick() { return gWorldHeld; }

void GameGearUpdate(FrameState& frame) {
    GlobalState& g = Global();
    Debug_PushPrintS("Debug_GameGear", "[Timer] Begin\n");
    UpdateLinkAudioAndControls();
    UpdateGUI();
    Debug_Print("Map Manager\n");
    if (g.mapManager) g.mapManager->Update();
    Debug_Print("Transition Manager\n");
    if (g.transitionManager) g.transitionManager->Update();
    Debug_Print("Spawn Manager\n");
    if (g.spawnManager) g.spawnManager->Update();

    // The world is frozen while a transition covers the screen, a pausing
    // screen is up or the health bar runs a refill.
    gWorldHeld = false;
    if (!TransitionCovers()) {
        gWorldHeld = WorldHeld();
        if (!gWorldHeld) {
            Debug_Print("Entity Manager\n");
            if (g.entityManager) g.entityManager->Update();
            Debug_Print("Camera Manager\n");
            if (CorvelCamera* camera = ActiveCamera()) camera->Update();
        } else {
            // Hand-over: only the entity manager's event sequence steps here.
        }
    }

    frame.redraw = true;
    Debug_PopPrint("[Timer] Complete\n");
    // Between the walks, as every wipe of the entities must be.
    if (g.guiManager && g.guiManager->GetForceToTitle()) {
        g.guiManager->SetForceToTitle(false);
        SwitchToTitle();
    }
    // The level change a script asked for, between the walks: it wipes the
    // entity lists. A saved map or script (-watch) asks for its reload here.
    if (g.levelWatcher) g.levelWatcher->Check();
    if (g.mapManager) g.mapManager->PerformPendingChange();
    if (g.controlManager) g.controlManager->EndTick();
    if (g.entityManager) g.entityManager->PostUpdate();
}

namespace {

// Both gears draw a frame only when a tick has run since the last one and
// no event is waiting, so slow drawing drops frames instead of slowing the
// game. False (after its trace) when this frame is skipped.
bool BeginGearFrame(FrameState& frame, const char* channel, const char* gear, bool clearDepth) {
    Debug_PushPrintS(channel, "[%s Render Begin]\n", gear);
    if (!frame.redraw || EventsWaiting()) {
        Debug_PopPrint("[%s Render Unnecessary]\n", gear);
        return false;
    }
    Debug_Print("Clearing\n");
    frame.redraw = false;
    BeginFrame();
    ClearFrame(clearDepth);
    return true;
}

void EndGearFrame(FrameState& frame, const char* gear) {
    EndFrame();
    CountFrame(frame);
    Debug_PopPrint("[%s Render Complete]\n", gear);
}

}  // namespace

void GameGearRender(FrameState& frame) {
    if (!BeginGearFrame(frame, "Debug_GameGearRender", "GameGear", true)) return;

    const bool covered = TransitionCovers();
    if (CorvelCamera2D* camera = ActiveCamera2D()) camera->BeginZoom();
    if (!covered) {
        MapManager* maps = GetMapManager();
        const bool drawing = Global().drawingEnabled;
        float shakeX = 0.0f, shakeY = 0.0f;
        if (maps) maps->GetShakeOffset(shakeX, shakeY);
        if (drawing) {
            glPushMatrix();
            glTranslatef(shakeX, shakeY, 0.0f);
        }
        if (maps) maps->RenderBack();
        if (EntityManager* entities = GetEntityManager()) entities->Render();
        Debug_Print("Rendered Entities\n");
        if (maps) maps->RenderFront();
        Debug_Print("Rendered Map\n");
        // The spawn points' outlines, while hitboxes are shown.
        if (SpawnManager* spawns = GetSpawnManager()) spawns->Render();
        if (drawing) glPopMatrix();
        Debug_Print("Spawn Manager\n");
    }
    // Asked again: the camera is not held across the world's drawing.
    if (CorvelCamera2D* camera = ActiveCamera2D()) {
        if (!covered) camera->DebugRender();
        camera->EndZoom();
    }
    if (!covered) {
        if (GUIManager* gui = GetGUIManager()) gui->Render();
        Debug_Print("Rendered GUI\n");
    }
    RenderTransition();
    Debug_Print("Rendered TransitionManager\n");
    if (GUIManager* gui = GetGUIManager()) gui->RenderFadeOverlay();
    // Centred (8), glyphs mirrored (0x20).
    DrawFpsText(40);
    EndGearFrame(frame, "GameGear");
}

void LevelSelectGearUpdate(FrameState& frame) {
    gWorldHeld = false;
    Debug_PushPrintS("Debug_LevelSelectGear", "[Timer] Begin\n");
    Debug_Print("Network\n");
    UpdateLinkAudioAndControls();
    UpdateGUI();
    Debug_Print("Transition Manager\n");
    if (TransitionManager* transitions = GetTransitionManager()) transitions->Update();
    frame.redraw = true;
    Debug_PopPrint("[Timer] Complete\n");
}

void LevelSelectGearRender(FrameState& frame) {
    if (!BeginGearFrame(frame, "Debug_LevelSelectGearRender", "LevelSelectGear", false)) return;
    if (!TransitionCovers()) {
        if (GUIManager* gui = GetGUIManager()) gui->Render();
        Debug_Print("Rendered GUI\n");
    }
    RenderTransition();
    if (Global().drawingEnabled) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // Centred and mirrored like the game gear's: the glyphs are built for the
    // y-down screen, so under the negative y scale only the mirror keeps them
    // upright.
    DrawFpsText(40);
    EndGearFrame(frame, "LevelSelectGear");
}

namespace {

enum class Screen { Level, StageSelect, Title };

void SwitchGear(Screen screen) {
    GlobalState& g = Global();
    const bool menus = screen != Screen::Level;
    g.eventHandler = DefaultEventHandler;
    g.updateGear = menus ? LevelSelectGearUpdate : GameGearUpdate;
    g.renderGear = menus ? LevelSelectGearRender : GameGearRender;
    if (menus) ResetWorldForMenus();
    if (GUIManager* gui = GetGUIManager()) {
        gui->SetGameGearActive(!menus);
        // A teleport cut short by the switch leaves no black over the menus.
        if (menus) gui->SetLevelFade(-1.0f);
        if (GUIBaseObject* bar = gui->FindObject("BrisaHealthBar")) bar->SetVisible(!menus);
    }
    // The flags first: the screens opened below ask which menu is up.
    g.titleScreenActive = screen == Screen::Title;
    g.stageSelectActive = screen == Screen::StageSelect;
    GUIManager* gui = GetGUIManager();
    auto* title = gui ? gui->Find<GUISTitleScreen>("TitleScreen") : nullptr;
    auto* select = gui ? gui->Find<GUISLevelSelectScreen>("LevelSelectScreen") : nullptr;
    switch (screen) {
        case Screen::Level:
            // The menus' screens never run over a level: each reports its
            // update handled, which would starve everything behind it.
            if (title) title->Hide();
            if (select) select->Hide();
            break;
        case Screen::StageSelect:
            if (title) title->Hide();
            if (select) select->Open();
            break;
        case Screen::Title:
            if (select) select->Hide();
            if (title) title->Open();
            break;
    }
}

}  // namespace

void InstallGears() {
    GearTable table;
    table.eventHandler = DefaultEventHandler;
    table.update = GameGearUpdate;
    table.render = GameGearRender;
    table.toGame = [] { SwitchGear(Screen::Level); };
    table.toStageSelect = [] { SwitchGear(Screen::StageSelect); };
    table.toTitle = [] { SwitchGear(Screen::Title); };
    InstallGearTable(table);
}
