#pragma once
// An action with its parameters, carried out later: transitions run one while
// the screen is black, GUI buttons run theirs when pressed, and screens chain
// them. Each derived class carries one action.

#include "core/RootObject.h"

class RootExecutor : public RootObject {
public:
    RootExecutor() { type = ObjectType::kExecutor; }
    ~RootExecutor() override = default;

    // The action itself.
    virtual void Execute() {}
    // What callers use; executors that need work around the action (logging,
    // one-shot guards) wrap it here.
    virtual void Run() { Execute(); }
};
