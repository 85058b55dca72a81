#pragma once
// The console window: a framed black panel showing a virtual console, where
// a developer types console commands and Lua lines into the running game.

#include <cstdint>
#include <memory>

#include "gui/GUIBaseObject.h"

class VirtualConsole;

class GUIConsole : public GUIBaseObject {
public:
    GUIConsole();
    ~GUIConsole() override;

    void Show() override;
    void Hide() override;
    bool Update(int32_t clickState, int32_t x, int32_t y) override;
    void Render() override;

    // Borrowed; the console's own private one is used until this is called.
    void SetVirtualConsole(VirtualConsole* console);
    VirtualConsole* GetVirtualConsole() const { return console_; }

private:
    std::unique_ptr<VirtualConsole> own_;
    VirtualConsole* console_ = nullptr;
};
