#include "support/Program.h"

ProcessOptions ProgramIn(const std::string& dir) {
    ProcessOptions opts;
    opts.workingDir = dir;
    opts.timeoutSeconds = 120;
    return opts;
}

ProcessOptions WindowedProgramIn(const std::string& dir, const XvfbServer& x) {
    ProcessOptions opts = ProgramIn(dir);
    opts.setEnv["DISPLAY"] = x.Display();
    opts.setEnv["LIBGL_ALWAYS_SOFTWARE"] = "1";
    opts.setEnv["GALLIUM_DRIVER"] = "softpipe";
    return opts;
}

::testing::AssertionResult NoSanitizerReport(const std::string& log) {
    for (const char* report : {"LeakSanitizer", "AddressSanitizer", "UndefinedBehaviorSanitizer", "runtime error"}) {
        if (log.find(report) != std::string::npos)
            return ::testing::AssertionFailure() << "the sanitizers reported (\"" << report << "\"):\n" << log;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ExitedCleanly(const ProcessResult& r, int status) {
    if (r.timedOut) return ::testing::AssertionFailure() << "killed at the time limit; its log:\n" << r.err;
    if (r.exitStatus != status)
        return ::testing::AssertionFailure() << "exit status " << r.exitStatus << ", expected " << status
                                             << "; its log:\n" << r.err;
    return NoSanitizerReport(r.err);
}
