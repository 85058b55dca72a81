#include "support/Process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string MakeTempDir(const std::string& stem) {
    std::string pattern = "/tmp/ironvale-" + stem + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* dir = mkdtemp(buf.data());
    return dir ? std::string(dir) : std::string();
}

int StartProcess(const std::vector<std::string>& argv, const ProcessOptions& options,
                 const std::string& outFile, const std::string& errFile) {
    if (argv.empty()) return -1;
    pid_t pid = fork();
    if (pid != 0) return pid;

    // Child.
    setpgid(0, 0);
    if (!options.workingDir.empty() && chdir(options.workingDir.c_str()) != 0) _exit(127);
    for (const auto& [k, v] : options.setEnv) setenv(k.c_str(), v.c_str(), 1);
    for (const auto& k : options.unsetEnv) unsetenv(k.c_str());
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, STDIN_FILENO);
    int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) dup2(out, STDOUT_FILENO);
    if (err >= 0) dup2(err, STDERR_FILENO);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

int WaitProcess(int pid, double timeoutSeconds, bool* timedOut) {
    if (timedOut) *timedOut = false;
    if (pid <= 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            if (timedOut) *timedOut = true;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    ProcessResult result;
    std::string dir = MakeTempDir("proc");
    std::string outFile = dir + "/out.txt", errFile = dir + "/err.txt";
    int pid = StartProcess(argv, options, outFile, errFile);
    result.exitStatus = WaitProcess(pid, options.timeoutSeconds, &result.timedOut);
    result.out = ReadFile(outFile);
    result.err = ReadFile(errFile);
    std::remove(outFile.c_str());
    std::remove(errFile.c_str());
    rmdir(dir.c_str());
    return result;
}
