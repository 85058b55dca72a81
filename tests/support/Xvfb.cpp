#include "support/Xvfb.h"

#include "support/Process.h"

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}
}  // namespace

XvfbServer::XvfbServer() {
    // Start well away from the numbers a desktop or CI service would use, and
    // spread by pid so parallel test processes rarely collide.
    int first = 100 + static_cast<int>(getpid() % 400);
    for (int attempt = 0; attempt < 40; ++attempt) {
        int n = first + attempt;
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (Exists(lock) || Exists(socket)) continue;

        std::string display = ":" + std::to_string(n);
        ProcessOptions opts;
        std::string logDir = MakeTempDir("xvfb");
        int pid = StartProcess({"Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"},
                               opts, logDir + "/out.txt", logDir + "/err.txt");
        if (pid <= 0) {
            error_ = "could not start Xvfb";
            return;
        }
        // Wait for its socket; give up on this number if it exits.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Exists(socket)) {
                pid_ = pid;
                display_ = display;
                return;
            }
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        error_ = ReadFile(logDir + "/err.txt");
    }
    if (error_.empty()) error_ = "no free X display number";
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status;
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
}

std::string XvfbServer::PollTool(const std::vector<std::string>& argv, double seconds) const {
    ProcessOptions probe;
    probe.setEnv["DISPLAY"] = display_;
    probe.timeoutSeconds = 10;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        ProcessResult r = RunProcess(argv, probe);
        if (r.exitStatus == 0 && !r.out.empty()) return r.out;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::string();
}
