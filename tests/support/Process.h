#pragma once
// Runs the real program (or any command) for a test. The child's standard
// output and error come through pipes as it writes them, so a test can block
// until the child has printed what it waits for; every wait ends at the run's
// time limit, so a hung child fails the test instead of CI.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ProcessResult {
    int exitStatus = -1;      // exit code, or -1 when killed / not started
    bool timedOut = false;
    std::string out;          // standard output
    std::string err;          // standard error
};

struct ProcessOptions {
    std::string workingDir;
    std::map<std::string, std::string> setEnv;   // added or replaced
    std::vector<std::string> unsetEnv;
    // From the start of the run to the end of the last wait on it.
    double timeoutSeconds = 60.0;
    // Descriptors the child keeps, under the same numbers (the pipes of a
    // run are closed in every other child).
    std::vector<int> inheritFds;
};

// One running child, in a process group of its own. Whatever it still runs
// when the object goes is killed.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const ProcessOptions& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }

    // Blocks until the child's standard error holds `text` at or after byte
    // `from`, and returns the offset just past it. Returns std::string::npos
    // when the child closes its standard error first or the time limit
    // passes.
    size_t WaitForErr(const std::string& text, size_t from = 0);
    // What the child has written to its standard error so far.
    std::string Err() const;

    // Blocks until the child has exited and closed both outputs; at the time
    // limit its process group is killed.
    ProcessResult Finish();
    // Asks the child to end (SIGTERM) and waits for that up to `graceSeconds`
    // before killing its process group.
    ProcessResult Stop(double graceSeconds);

private:
    using Clock = std::chrono::steady_clock;
    ProcessResult Collect(Clock::time_point deadline);
    void ReadOutputs();
    void WaitForExit();
    void KillGroup();

    int pid_ = -1;
    int outFd_ = -1, errFd_ = -1;
    // Written to when the reader must stop although a pipe is still open.
    int wakeFds_[2] = {-1, -1};
    Clock::time_point deadline_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string out_, err_;
    bool outClosed_ = false, errClosed_ = false;
    bool exited_ = false;     // dead, but not reaped until Collect
    bool collected_ = false;
    ProcessResult result_;
    std::thread reader_, waiter_;
};

// Starts the command and waits for it to end (see ChildProcess::Finish).
ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options);

std::string ReadFile(const std::string& path);
// A fresh empty directory under the system's temporary folder.
std::string MakeTempDir(const std::string& stem);
