#pragma once
// Where the main loop gets its events from. With a window this is the Allegro
// event queue fed by the display, the 60 Hz timer and the input drivers;
// headless runs generate timer events back to back; tests script their own.

#include <allegro5/allegro.h>

class EventSource {
public:
    virtual ~EventSource() = default;
    // Blocks until an event is there and moves it into `out`.
    virtual void WaitForEvent(ALLEGRO_EVENT& out) = 0;
    // True when no event is waiting right now.
    virtual bool IsEmpty() = 0;
    // Discards everything that is waiting.
    virtual void DropEvents() = 0;
};

// The real queue. Does not own it: start-up creates and shut-down destroys it.
class AllegroEventSource : public EventSource {
public:
    explicit AllegroEventSource(ALLEGRO_EVENT_QUEUE* queue) : queue_(queue) {}
    void WaitForEvent(ALLEGRO_EVENT& out) override;
    bool IsEmpty() override;
    void DropEvents() override;

private:
    ALLEGRO_EVENT_QUEUE* queue_;
};

// Headless runs: every wait yields the next timer tick at once, as if the
// timer had fired, and the queue is never seen with a backlog, so each tick
// is followed by its render pass.
class HeadlessEventSource : public EventSource {
public:
    explicit HeadlessEventSource(ALLEGRO_TIMER* timer) : timer_(timer) {}
    void WaitForEvent(ALLEGRO_EVENT& out) override;
    bool IsEmpty() override { return true; }
    void DropEvents() override {}

private:
    ALLEGRO_TIMER* timer_;
    int64_t count_ = 0;
};
