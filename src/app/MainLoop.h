#pragma once
// The main loop: one event at a time from the event source, dispatched by the
// current event handler; after every event the current render function
// decides itself whether a frame is due.

#include <allegro5/allegro.h>

#include <cstdint>

struct FrameState {
    // Set by every gear update; cleared when a frame is drawn.
    bool redraw = false;
    int32_t framesInInterval = 0;
    // Allegro time at which the current FPS interval began.
    double intervalStart = 0.0;
    // Allegro time of the last rendered frame.
    double now = 0.0;
    // The clock frames are counted against (Allegro's); tests step it.
    using Clock = double (*)();
    Clock clock = al_get_time;
    ALLEGRO_KEYBOARD_STATE keyboardState{};
    ALLEGRO_MOUSE_STATE mouseState{};
    ALLEGRO_JOYSTICK_STATE joystickState{};
};

// Runs until the quit flag of the global state is set.
void RunMainLoop(FrameState& frame);

// Dispatches Global().currentEvent by type.
void DefaultEventHandler(FrameState& frame);

// Counts one rendered frame and refreshes the measured FPS once a second.
void CountFrame(FrameState& frame);
