#pragma once
// Runs the real program (or any command) for a test and collects what it
// printed, with a time limit so a hung child fails the test instead of CI.

#include <map>
#include <string>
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
    double timeoutSeconds = 60.0;
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options);

// Starts a process in the background; returns its pid (or -1).
int StartProcess(const std::vector<std::string>& argv, const ProcessOptions& options,
                 const std::string& outFile, const std::string& errFile);
// Waits for a background process; kills it after the timeout.
int WaitProcess(int pid, double timeoutSeconds, bool* timedOut);

std::string ReadFile(const std::string& path);
// A fresh empty directory under the system's temporary folder.
std::string MakeTempDir(const std::string& stem);
