#pragma once
// A private X server for tests that need a real window: started on a free
// display number, stopped when the object goes away.

#include <string>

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

private:
    int pid_ = -1;
    std::string display_;
    std::string error_;
};
