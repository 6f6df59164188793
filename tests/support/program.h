// Runs the game's own binary (VORLIX_BINARY) the way a player's shell would.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testsupport {

struct ProgramRun {
    int status = -1;  // the exit code; -1 when it did not exit normally
    std::string out;  // standard output
};

// `stderrTo` is the shell redirection of standard error ("2>&1" merges it
// into `out`, "2>FILE" keeps it apart).
inline ProgramRun runProgram(const std::string& args, const std::string& stderrTo = "2>/dev/null") {
    ProgramRun r;
    const std::string cmd = std::string(VORLIX_BINARY) + " " + args + " " + stderrTo;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    const int rc = pclose(p);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return r;
}

}  // namespace testsupport
