#include "app/MainLoop.h"

#include "app/Gears.h"
#include "app/StateLog.h"
#include "core/DebugPrint.h"
#include "core/EventSource.h"
#include "core/GlobalState.h"
#include "gui/GUIManager.h"
#include "platform/ControlManager.h"
#include "platform/Replay.h"
#include "script/LuaManager.h"

#include <cstdio>

void RunMainLoop(FrameState& frame) {
    GlobalState& g = Global();
    Debug_PushPrint(false, "[Begin Main Loop]\n");
    while (!g.quit) {
        Debug_PushPrintS("Debug_MainLoop", "[Begin Main Iteration]\n");
        g.eventSource->WaitForEvent(g.currentEvent);

        if (!g.eventHandler) g.eventHandler = DefaultEventHandler;
        g.eventHandler(frame);
        Debug_Print("Handled Event\n");

        if (!g.renderGear) g.renderGear = GameGearRender;
        g.renderGear(frame);
        Debug_Print("Handled Render\n");
        Debug_PopPrint("[Complete Main Iteration]\n");
    }
    Debug_PopPrint("[End Main Loop]\n");
}

namespace {

// What an input event does once its device snapshot is known. Live events
// and a replay's recorded ones both come through here, so a replay reaches
// the controls exactly as the devices did; the recorder, when on, keeps each
// one for the line of the coming tick.
void DispatchInput(FrameState& frame, const InputRecord& input) {
    GlobalState& g = Global();
    if (g.replayRecorder) g.replayRecorder->AddInput(input);
    ControlManager* cm = g.controlManager;
    switch (input.kind) {
        case InputRecord::Kind::KeyDown:
        case InputRecord::Kind::KeyUp:
            frame.keyboardState = input.keyboard;
            if (!cm) break;
            cm->SetKeyboardState(&frame.keyboardState);
            if (input.kind == InputRecord::Kind::KeyDown) cm->HandleInput(input.code, -1, -1);
            break;

        case InputRecord::Kind::MouseMove:
            if (cm) cm->SetVirtualMousePosition(input.x, input.y, input.z);
            break;

        case InputRecord::Kind::MouseDown:
            frame.mouseState = input.mouse;
            if (cm) {
                cm->SetMouseState(&frame.mouseState);
                cm->HandleInput(-1, input.code, -1);
            }
            // Here, not at the device, so that a replayed click reaches the
            // GUI like a live one.
            Debug_PushPrint(false, "[Mouse Down] Begin\n");
            if (g.guiManager) g.guiManager->Update(0);
            Debug_PopPrint("[Mouse Down] Completed\n");
            break;

        case InputRecord::Kind::MouseUp:
            frame.mouseState = input.mouse;
            if (cm) cm->SetMouseState(&frame.mouseState);
            Debug_PushPrint(false, "[Mouse Up] Begin\n");
            if (g.guiManager) g.guiManager->Update(1);
            Debug_PopPrint("[Mouse Up] Completed\n");
            break;

        case InputRecord::Kind::JoyAxis:
        case InputRecord::Kind::JoyDown:
        case InputRecord::Kind::JoyUp:
            frame.joystickState = input.joystick;
            if (!cm) break;
            cm->SetJoystickState(&frame.joystickState);
            cm->HandleInput(-1, -1, input.code);
            break;
    }
}

}  // namespace

void DefaultEventHandler(FrameState& frame) {
    GlobalState& g = Global();
    const ALLEGRO_EVENT& ev = g.currentEvent;
    Debug_PushPrint(false, "[Event Handler] Begin %i\n", static_cast<int>(ev.type));

    switch (ev.type) {
        case ALLEGRO_EVENT_TIMER:
            ++g.tickCount;
            if (g.luaManager) g.luaManager->NewTick();  // script files are looked at again
            // A replay's input for this tick arrives now, just before it.
            if (g.replayPlayer)
                for (const InputRecord& input : g.replayPlayer->InputsForTick(g.tickCount)) DispatchInput(frame, input);
            if (g.replayRecorder) g.replayRecorder->WriteTick(g.tickCount);
            if (!g.updateGear) g.updateGear = GameGearUpdate;
            g.updateGear(frame);
            if (g.stateLog) g.stateLog->WriteTick(g.tickCount, g.entityManager, WorldHeldLastTick());
            // -ticks: the tick that reaches the limit is the last one; its
            // frame is still drawn by the render call that follows.
            if (g.tickLimit != 0 && g.tickCount >= g.tickLimit) g.quit = true;
            break;

        case ALLEGRO_EVENT_DISPLAY_CLOSE:
            g.quit = true;
            break;

        case ALLEGRO_EVENT_KEY_DOWN:
        case ALLEGRO_EVENT_KEY_UP: {
            if (g.replayPlayer) break;
            InputRecord input;
            input.kind = ev.type == ALLEGRO_EVENT_KEY_DOWN ? InputRecord::Kind::KeyDown : InputRecord::Kind::KeyUp;
            input.code = ev.keyboard.keycode;
            input.keyboard = frame.keyboardState;
            if (al_is_keyboard_installed()) al_get_keyboard_state(&input.keyboard);
            DispatchInput(frame, input);
            break;
        }

        case ALLEGRO_EVENT_MOUSE_AXES:
        case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY: {
            if (g.replayPlayer) break;
            // Recorded as the control manager keeps it, in virtual-screen
            // pixels, so a replay does not depend on the window's size.
            InputRecord input;
            input.kind = InputRecord::Kind::MouseMove;
            input.x = ev.mouse.x;
            input.y = ev.mouse.y;
            input.z = ev.mouse.z;
            if (ControlManager* cm = g.controlManager) {
                cm->SetMousePosition(static_cast<float>(ev.mouse.x), static_cast<float>(ev.mouse.y), ev.mouse.z);
                cm->GetMousePosition(input.x, input.y);
            }
            DispatchInput(frame, input);
            break;
        }

        case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
        case ALLEGRO_EVENT_MOUSE_BUTTON_UP: {
            if (g.replayPlayer) break;
            InputRecord input;
            input.kind = ev.type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN ? InputRecord::Kind::MouseDown
                                                                    : InputRecord::Kind::MouseUp;
            input.code = static_cast<int32_t>(ev.mouse.button);
            input.mouse = frame.mouseState;
            if (al_is_mouse_installed()) al_get_mouse_state(&input.mouse);
            DispatchInput(frame, input);
            break;
        }

        case ALLEGRO_EVENT_JOYSTICK_AXIS:
        case ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN:
        case ALLEGRO_EVENT_JOYSTICK_BUTTON_UP: {
            // Events from a joystick that was not there at start-up are ignored.
            if (g.replayPlayer || !g.joystick || !al_is_joystick_installed()) break;
            InputRecord input;
            input.kind = ev.type == ALLEGRO_EVENT_JOYSTICK_AXIS          ? InputRecord::Kind::JoyAxis
                         : ev.type == ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN ? InputRecord::Kind::JoyDown
                                                                          : InputRecord::Kind::JoyUp;
            input.code = ev.joystick.button;
            al_get_joystick_state(g.joystick, &input.joystick);
            DispatchInput(frame, input);
            break;
        }

        default:
            break;
    }
    Debug_PopPrint("[Event Handler] Complete\n");
}

void CountFrame(FrameState& frame) {
    GlobalState& g = Global();
    frame.now = frame.clock();
    double elapsed = frame.now - frame.intervalStart;
    if (elapsed >= 1.0) {
        g.measuredFps = static_cast<float>(frame.framesInInterval / elapsed);
        if (g.logFps) std::fprintf(stderr, "FPS: %f\n", static_cast<double>(g.measuredFps));
        frame.framesInInterval = 0;
        frame.intervalStart = frame.now;
    }
    ++frame.framesInInterval;
    ++g.framesRendered;
}
