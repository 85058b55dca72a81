/*
 * Starts a private Xvfb server and learns its display number through a pipe: Xvfb gets the pipe's
 * write end as its -displayfd and writes the number there once it accepts connections. The
 * constructor waits up to kStartSeconds for that line. On success it keeps ":N" in display_. On
 * failure it stops the server and keeps its exit status and stderr in error_. RunTool and
 * WindowNamed run X tools with DISPLAY set to that display, CloseWindow opens its own Xlib
 * connection to it, and the destructor stops the server.
 */
#include "support/Xvfb.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Time for the server to come up; it only matters when something is wrong.
constexpr int kStartSeconds = 30;

}  // namespace

XvfbServer::XvfbServer() {
    int ready[2];
    // O_CLOEXEC keeps both ends out of every child process; only ready[1] is handed to Xvfb,
    // through inheritFds.
    if (pipe2(ready, O_CLOEXEC) != 0) {
        error_ = "no pipe for Xvfb's display number";
        return;
    }
    ProcessOptions opts;
    opts.inheritFds = {ready[1]};
    // The server lives as long as this object; Stop ends it.
    opts.timeoutSeconds = 24 * 3600;
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x800x24",
                                 "-nolisten", "tcp", "-noreset"},
        opts);
    // The parent must drop its copy of the write end: only then does read() return 0 when Xvfb
    // dies, instead of the loop waiting out the whole deadline.
    close(ready[1]);

    // The number arrives as one line when the server is ready; the pipe
    // closes without one when it dies first.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fd = {ready[0], POLLIN, 0};
        // A spent deadline gives r = 0 without polling, which ends the loop like a timeout.
        const int r = left.count() > 0 ? poll(&fd, 1, static_cast<int>(left.count())) : 0;
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buf[32];
        const ssize_t n = read(ready[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<size_t>(n));
    }
    close(ready[0]);
    // Accepts only digits and newlines, with at least one digit before the first newline; "0\n"
    // gives ":0".
    if (line.find('\n') != std::string::npos && line.find_first_not_of("0123456789\n") == std::string::npos &&
        line[0] != '\n') {
        display_ = ":" + line.substr(0, line.find('\n'));
        return;
    }
    ProcessResult r = server_->Stop(5.0);
    server_.reset();
    error_ = "Xvfb did not report a display (exit status " + std::to_string(r.exitStatus) + "):\n" + r.err;
}

XvfbServer::~XvfbServer() {
    if (server_) server_->Stop(10.0);
}

ProcessResult XvfbServer::RunTool(const std::vector<std::string>& argv) const {
    ProcessOptions opts;
    opts.setEnv["DISPLAY"] = display_;
    opts.timeoutSeconds = 30;
    return RunProcess(argv, opts);
}

unsigned long XvfbServer::WindowNamed(const std::string& title) const {
    ProcessResult r = RunTool({"xdotool", "search", "--name", "^" + title + "$"});
    if (r.exitStatus != 0 || r.out.empty()) return 0;
    // stoul stops at the first non-digit, so when several windows match, only the first listed id
    // is returned.
    return std::stoul(r.out);
}

bool XvfbServer::CloseWindow(unsigned long window) const {
    ::Display* x = XOpenDisplay(display_.c_str());
    if (!x) return false;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // The message goes straight to the window. XSync flushes it to the server before the
    // connection is closed.
    const Status sent = XSendEvent(x, window, False, NoEventMask, &ev);
    XSync(x, False);
    XCloseDisplay(x);
    return sent != 0;
}
