/*
 * Passes each call of the real source to the Allegro queue it wraps; the headless source makes up
 * a numbered timer event on every wait.
 */
#include "core/EventSource.h"

#include <cstring>

void AllegroEventSource::WaitForEvent(ALLEGRO_EVENT& out) { al_wait_for_event(queue_, &out); }

bool AllegroEventSource::IsEmpty() { return al_is_event_queue_empty(queue_); }

void AllegroEventSource::DropEvents() { al_flush_event_queue(queue_); }

void HeadlessEventSource::WaitForEvent(ALLEGRO_EVENT& out) {
    // Zeroed first, so fields a timer event does not set read as zero; the first wait yields count
    // 1.
    std::memset(&out, 0, sizeof(out));
    out.type = ALLEGRO_EVENT_TIMER;
    out.timer.source = timer_;
    out.timer.count = ++count_;
    out.timer.timestamp = al_get_time();
}
