#pragma once
// A private X server for tests that need a real window: started on a free
// display number, stopped when the object goes away.

#include <string>
#include <vector>

class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Running() const { return pid_ > 0 && !display_.empty(); }
    // ":N", for the DISPLAY variable.
    const std::string& Display() const { return display_; }
    const std::string& Error() const { return error_; }

    // Runs an X tool on this display (xwininfo, xdotool search ...) until it
    // succeeds with some output, for up to `seconds`; that output, or "".
    std::string PollTool(const std::vector<std::string>& argv, double seconds) const;

private:
    int pid_ = -1;
    std::string display_;
    std::string error_;
};
