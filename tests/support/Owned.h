#pragma once
// Tests make entities with `new` and keep a plain pointer to look at them;
// registering hands them over as the engine's API asks.

#include <memory>

template <class T>
std::unique_ptr<T> Owned(T* object) {
    return std::unique_ptr<T>(object);
}
