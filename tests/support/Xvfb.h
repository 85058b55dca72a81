#pragma once
// A private X server for tests that need a real window, stopped when the
// object goes away. The server picks a free display number itself and
// reports it once it accepts connections (-displayfd), so nothing has to
// guess a number or wait for its socket to appear.

#include "support/Process.h"

#include <memory>
#include <string>
#include <vector>

class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Running() const { return server_ && !display_.empty(); }
    // ":N", for the DISPLAY variable.
    const std::string& Display() const { return display_; }
    const std::string& Error() const { return error_; }

    // Runs an X tool on this display (xwininfo, xdotool ...) once.
    ProcessResult RunTool(const std::vector<std::string>& argv) const;
    // The id of the window titled `title`, 0 when there is none.
    unsigned long WindowNamed(const std::string& title) const;
    // Asks a top-level window to close, the way a window manager's close
    // button does (a WM_DELETE_WINDOW message); an Allegro program sees a
    // display close event.
    bool CloseWindow(unsigned long window) const;

private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
    std::string error_;
};
