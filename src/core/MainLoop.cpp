/*
 * Drives the program one event at a time. RunMainLoop waits on the global event source, hands each
 * event to the current event handler and then calls the render gear, until quit is set.
 * DefaultEventHandler sorts events by type: timer events count a tick and run the update gear, and
 * input events refresh the frame's snapshots. CountFrame turns the frames counted over each
 * interval of at least a second into the measured rate.
 */
#include "core/MainLoop.h"

#include "core/DebugPrint.h"
#include "core/EventSource.h"
#include "core/Gears.h"
#include "core/GlobalState.h"

#include <cstdio>

void RunMainLoop(FrameState& frame) {
    GlobalState& g = Global();
    // An off level: lines printed inside it stay silent unless a deeper level switches its channel
    // on.
    Debug_PushPrint(false, "[Begin Main Loop]\n");
    while (!g.quit) {
        Debug_PushPrintS("Debug_MainLoop", "[Begin Main Iteration]\n");
        // Blocks until an event arrives; the headless source returns the next tick at once.
        g.eventSource->WaitForEvent(g.currentEvent);

        // A missing handler or gear falls back to the default and is stored there, so later
        // iterations call it directly.
        if (!g.eventHandler) g.eventHandler = DefaultEventHandler;
        g.eventHandler(frame);
        Debug_Print("Handled Event\n");

        if (!g.renderGear) g.renderGear = GameGearRender;
        // Render runs after every event, not only after timer ticks.
        g.renderGear(frame);
        Debug_Print("Handled Render\n");
        Debug_PopPrint("[Complete Main Iteration]\n");
    }
    Debug_PopPrint("[End Main Loop]\n");
}

void DefaultEventHandler(FrameState& frame) {
    GlobalState& g = Global();
    const ALLEGRO_EVENT& ev = g.currentEvent;
    Debug_PushPrint(false, "[Event Handler] Begin %i\n", static_cast<int>(ev.type));

    switch (ev.type) {
        case ALLEGRO_EVENT_TIMER:
            ++g.tickCount;
            if (!g.updateGear) g.updateGear = GameGearUpdate;
            // tickCount is raised before the update, so with tickLimit 3 the third tick sets quit,
            // and the loop ends after that tick's render.
            g.updateGear(frame);
            // -ticks: the tick that reaches the limit is the last one; its
            // frame is still drawn by the render call that follows.
            if (g.tickLimit != 0 && g.tickCount >= g.tickLimit) g.quit = true;
            break;

        case ALLEGRO_EVENT_DISPLAY_CLOSE:
            g.quit = true;
            break;

        case ALLEGRO_EVENT_KEY_DOWN:
            if (al_is_keyboard_installed()) al_get_keyboard_state(&frame.keyboardState);
            // The control manager takes the snapshot and the key code here
            // once it exists.
            break;

        case ALLEGRO_EVENT_KEY_UP:
            if (al_is_keyboard_installed()) al_get_keyboard_state(&frame.keyboardState);
            break;

        case ALLEGRO_EVENT_MOUSE_AXES:
        case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
            break;

        case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
            if (al_is_mouse_installed()) al_get_mouse_state(&frame.mouseState);
            Debug_PushPrint(false, "[Mouse Down] Begin\n");
            Debug_PopPrint("[Mouse Down] Completed\n");
            break;

        case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
            if (al_is_mouse_installed()) al_get_mouse_state(&frame.mouseState);
            Debug_PushPrint(false, "[Mouse Up] Begin\n");
            Debug_PopPrint("[Mouse Up] Completed\n");
            break;

        case ALLEGRO_EVENT_JOYSTICK_AXIS:
        case ALLEGRO_EVENT_JOYSTICK_BUTTON_DOWN:
        case ALLEGRO_EVENT_JOYSTICK_BUTTON_UP:
            // Events from a joystick that was not there at start-up are ignored.
            if (g.joystick) al_get_joystick_state(g.joystick, &frame.joystickState);
            break;

        default:
            break;
    }
    Debug_PopPrint("[Event Handler] Complete\n");
}

void CountFrame(FrameState& frame) {
    GlobalState& g = Global();
    frame.now = al_get_time();
    double elapsed = frame.now - frame.intervalStart;
    // For example, 120 frames counted over 2.0 seconds give 60. The current frame is counted after
    // the check, so it starts the new interval.
    if (elapsed >= 1.0) {
        g.measuredFps = static_cast<float>(frame.framesInInterval / elapsed);
        if (g.logFps) std::fprintf(stderr, "FPS: %f\n", static_cast<double>(g.measuredFps));
        frame.framesInInterval = 0;
        frame.intervalStart = frame.now;
    }
    ++frame.framesInInterval;
    ++g.framesRendered;
}
