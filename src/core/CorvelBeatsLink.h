#pragma once
// Place-holder for the rhythm network link: the gears call its per-tick
// update and -corvelbeats switches it on, but it has no behaviour yet.

#include <cstdint>
#include <vector>

class CorvelBeatsLink {
public:
    void Update() {}

    std::vector<int32_t> pending;
    bool enabled = false;
    int32_t fieldA = 0;
    int32_t fieldB = 0;
};
