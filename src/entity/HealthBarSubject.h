#pragma once
// What the boss health bar reads of the entity it follows. The bar keeps
// the entity's id and looks it up each time it draws; an entity that can be
// such a target (an enemy) implements this so the GUI, a floor below the
// actors, never needs to know its class.

#include <cstdint>

class HealthBarSubject {
public:
    virtual ~HealthBarSubject() = default;
    // The health the bar shows, one chip a unit.
    virtual int32_t BarHealth() const = 0;
};
