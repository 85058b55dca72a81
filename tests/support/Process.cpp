/*
 * Starts a child in a process group of its own, with standard output and error on pipes, plus two
 * helper threads: one reads both pipes into buffers, the other waits for the child's death without
 * reaping it. Both threads and the test's thread share the buffers and flags under one mutex and
 * signal each other through one condition variable. Collect is the one place that ends a run. It
 * waits up to a deadline, kills the group if needed, wakes the reader through a self-pipe, joins
 * both threads, and only then reaps the child. Finish, Stop and the destructor all end in Collect,
 * and a call after the first returns the stored result.
 */
#include "support/Process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// mkdtemp fills in the trailing XXXXXX in place, so the pattern is copied into a writable
// NUL-terminated buffer; on failure the returned path is empty.
std::string MakeTempDir(const std::string& stem) {
    std::string pattern = "/tmp/ironvale-" + stem + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* dir = mkdtemp(buf.data());
    return dir ? std::string(dir) : std::string();
}

namespace {

// Our environment with the run's changes, as "NAME=VALUE" entries.
std::vector<std::string> ChildEnvironment(const ProcessOptions& options) {
    std::vector<std::string> env;
    // An inherited entry is dropped when setEnv replaces it or unsetEnv names it; its name is
    // everything before the first '=', or the whole entry when there is none.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool dropped = options.setEnv.count(name) != 0;
        for (const std::string& unset : options.unsetEnv) dropped = dropped || unset == name;
        if (!dropped) env.push_back(entry);
    }
    // Then setEnv's pairs are added, except those that unsetEnv also names, so unset wins. For
    // example, DISPLAY in both setEnv and unsetEnv leaves the child with no DISPLAY at all.
    for (const auto& [name, value] : options.setEnv) {
        bool unset = false;
        for (const std::string& u : options.unsetEnv) unset = unset || u == name;
        if (!unset) env.push_back(name + "=" + value);
    }
    return env;
}

// These are pointers into the strings' own buffers, ended by a null for execvpe, so `strings` must
// stay alive and unchanged while the result is used.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

// The time limit counts from construction, with fractional seconds converted to clock ticks;
// WaitForErr and Finish both end at this deadline.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ProcessOptions& options)
    : deadline_(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(options.timeoutSeconds))) {
    // With no command, or when a pipe cannot be made, pid_ stays -1: Started is false and Collect
    // returns the default result, with exit status -1.
    if (argv.empty()) return;
    int out[2], err[2];
    // O_CLOEXEC keeps these pipes out of every program exec'd later; the dup2 copies the child
    // makes onto 1 and 2 do not carry the flag.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    // Without a wake pipe the reader stops only when both outputs close; -1 in both slots makes
    // Collect skip the wake-up.
    if (pipe2(wakeFds_, O_CLOEXEC) != 0) wakeFds_[0] = wakeFds_[1] = -1;
    // Everything the child needs is made before the fork: between fork and
    // exec only calls that are safe in a copy of a threaded process.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = ChildEnvironment(options);
    std::vector<char*> argp = CStrings(args), envp = CStrings(env);
    const char* dir = options.workingDir.empty() ? nullptr : options.workingDir.c_str();

    const pid_t pid = fork();
    // In the child: its own group, the working directory, stdin from /dev/null and the outputs
    // onto the pipes' write ends. Exit status 127 means the chdir or the exec failed.
    if (pid == 0) {
        setpgid(0, 0);
        if (dir && chdir(dir) != 0) _exit(127);
        const int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // Clearing FD_CLOEXEC lets each listed descriptor survive the exec under its own number.
        for (const int fd : options.inheritFds) fcntl(fd, F_SETFD, 0);
        execvpe(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    // The parent closes its write ends, so the reader sees end of file once every process holding
    // them has closed them.
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    // When fork fails, every flag is set so nothing would wait; Collect returns at once because
    // pid_ is still -1.
    if (pid < 0) {
        outClosed_ = errClosed_ = exited_ = collected_ = true;
        return;
    }
    // Also here, so a kill of the group cannot come before the child's own call.
    setpgid(pid, pid);
    pid_ = pid;
    // pid_ is set before the threads start, since the waiter reads it.
    reader_ = std::thread(&ChildProcess::ReadOutputs, this);
    waiter_ = std::thread(&ChildProcess::WaitForExit, this);
}

ChildProcess::~ChildProcess() {
    // A deadline of now makes Collect kill a child that has not yet fully ended.
    if (pid_ > 0 && !collected_) Collect(Clock::now());
    for (int fd : {outFd_, errFd_, wakeFds_[0], wakeFds_[1]})
        if (fd >= 0) close(fd);
}

void ChildProcess::ReadOutputs() {
    char buf[65536];
    for (;;) {
        // A pipe already closed gets fd -1, which poll ignores, and the loop returns once both are
        // closed.
        pollfd fds[3] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (outClosed_) fds[0].fd = -1;
            if (errClosed_) fds[1].fd = -1;
            if (outClosed_ && errClosed_) return;
        }
        // No time limit here: Collect decides when to give up and wakes us.
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[2].revents) {
            // Told to stop: take what is already in the pipes, then go.
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0) continue;
                pollfd one = {fds[i].fd, POLLIN, 0};
                // Takes only what poll reports ready, with a zero timeout, so a pipe still held
                // open by another process cannot block the reader here.
                while (poll(&one, 1, 0) == 1 && (one.revents & POLLIN)) {
                    const ssize_t n = read(one.fd, buf, sizeof buf);
                    if (n <= 0) break;
                    std::lock_guard<std::mutex> lock(mutex_);
                    (i == 0 ? out_ : err_).append(buf, static_cast<size_t>(n));
                }
            }
            std::lock_guard<std::mutex> lock(mutex_);
            // Both are marked closed even if still open, so Collect's wait and WaitForErr stop
            // waiting on them.
            outClosed_ = errClosed_ = true;
            changed_.notify_all();
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            // One read per ready pipe per round. A read of 0 (end of file), or an error other than
            // EINTR, marks that pipe closed.
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            if (n > 0) {
                (i == 0 ? out_ : err_).append(buf, static_cast<size_t>(n));
            } else {
                (i == 0 ? outClosed_ : errClosed_) = true;
            }
            changed_.notify_all();
        }
    }
}

void ChildProcess::WaitForExit() {
    // Blocks until the child has died but leaves it a zombie: its pid (and
    // process group) cannot be reused before Collect reaps it, so a kill of
    // the group can never hit a stranger.
    siginfo_t info;
    // Retries only on EINTR; any other failure also falls through to mark the child exited, so no
    // wait hangs on it.
    while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> lock(mutex_);
    exited_ = true;
    changed_.notify_all();
}

void ChildProcess::KillGroup() {
    // The negative pid signals every process of the child's group, then the child is signalled by
    // its own pid as well; neither can have been reused, because reaping waits for Collect.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
}

size_t ChildProcess::WaitForErr(const std::string& text, size_t from) {
    std::unique_lock<std::mutex> lock(mutex_);
    size_t at = std::string::npos;
    // The predicate runs under the lock at each wake-up; it searches only once err_ is longer than
    // `from`, and a closed stderr ends the wait.
    changed_.wait_until(lock, deadline_, [&] {
        at = err_.size() > from ? err_.find(text, from) : std::string::npos;
        return at != std::string::npos || errClosed_;
    });
    // For example, with err_ "ready\n", text "ready" and from 0, it is found at 0 and 5 is
    // returned, ready to be the next search's `from`.
    return at == std::string::npos ? at : at + text.size();
}

std::string ChildProcess::Err() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return err_;
}

ProcessResult ChildProcess::Finish() { return Collect(deadline_); }

ProcessResult ChildProcess::Stop(double graceSeconds) {
    if (pid_ > 0 && !collected_) {
        std::unique_lock<std::mutex> lock(mutex_);
        // SIGTERM goes only to the child itself, not its group, and only while the waiter has not
        // seen it die; the grace period then replaces the run's own deadline.
        if (!exited_) kill(pid_, SIGTERM);
    }
    return Collect(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(graceSeconds)));
}

ProcessResult ChildProcess::Collect(Clock::time_point deadline) {
    if (pid_ <= 0 || collected_) return result_;
    std::unique_lock<std::mutex> lock(mutex_);
    // A run ends only when the child is dead and both pipes are at end of file.
    const bool ended = changed_.wait_until(lock, deadline, [&] { return exited_ && outClosed_ && errClosed_; });
    if (!ended) {
        // When the deadline passes with the child alive, the run is marked timed out and the group
        // is killed. The wait for the waiter's report then has no limit, since SIGKILL cannot be
        // caught.
        if (!exited_) {
            result_.timedOut = true;
            KillGroup();
            changed_.wait(lock, [&] { return exited_; });
        }
        // Dead, but something else of its group may still hold its pipes:
        // take what arrived and stop reading.
        if (wakeFds_[1] >= 0 && !(outClosed_ && errClosed_)) {
            lock.unlock();
            [[maybe_unused]] const ssize_t n = write(wakeFds_[1], "x", 1);
            lock.lock();
        }
    }
    // The threads are joined without the lock, because each one takes it before it returns.
    lock.unlock();
    waiter_.join();
    reader_.join();
    int status = 0;
    // The child is reaped only after the waiter has returned from waitid, which frees its pid and
    // its group.
    waitpid(pid_, &status, 0);
    // A kill at the time limit or any death by signal gives -1; otherwise the status is the
    // child's exit code.
    result_.exitStatus = !result_.timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result_.out = out_;
    result_.err = err_;
    collected_ = true;
    return result_;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    // Finish collects the child, so its destructor finds nothing left to kill.
    ChildProcess child(argv, options);
    return child.Finish();
}
