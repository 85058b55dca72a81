#pragma once
// Place-holder for the rhythm network link: the gears call its per-tick
// update and -corvelbeats switches it on, but it has no behaviour yet.

#include <cstdint>

#include "util/LinkedList.h"

class CorvelBeatsLink {
public:
    void Update() {}

    LinkedList<int32_t> pending{true};
    bool enabled = false;
    int32_t fieldA = 0;
    int32_t fieldB = 0;
};
