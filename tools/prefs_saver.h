// The saving child of the kill-at-a-random-moment trials of the preference
// store (tools/prefs_trial and the store's kill test): a process that saves
// one counter step after another until it is killed, and what each step
// stores, so a store found afterwards can be checked against its counter.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace prefs_saver {

// The payload saved with `counter`: a few pages whose length changes with the
// counter, with quotes, a backslash, a newline and a two-byte character.
inline std::string payloadFor(int counter) {
    std::string unit = "<" + std::to_string(counter) + "|\"\\\n\xc3\xa9>";
    const std::size_t length = 4000 + static_cast<std::size_t>(counter) * 7919 % 8000;
    std::string s;
    s.reserve(length + unit.size());
    while (s.size() < length) s += unit;
    return s;
}

// Saves one counter step after another in the store at `dir` until killed
// (the child of a fork; `parent` is the forking process). Writes 'r' to
// `reportFd` once the store is open, then 's' after every save that returned.
// Exits 2 on a failed save, 3 when the report pipe breaks, 4 when the parent
// has gone already.
[[noreturn]] inline void saveForever(const std::filesystem::path& dir, int reportFd, pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(4);  // the parent went before the line above
    // Nothing of the parent's logging: no sink, no stderr lines.
    vx::log::setSink({});
    vx::log::setQuiet(true);
    vx::Prefs prefs(dir);
    int counter = prefs.getInt("counter");
    const char ready = 'r';
    if (::write(reportFd, &ready, 1) != 1) ::_exit(3);
    // Only a guard against a child left behind: the parent kills it long before.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        ++counter;
        prefs.setInt("counter", counter);
        prefs.setString("payload", payloadFor(counter));
        if (!prefs.save()) ::_exit(2);
        const char saved = 's';
        if (::write(reportFd, &saved, 1) != 1) ::_exit(3);
    }
    ::_exit(0);
}

// One byte from `fd`, or 0 at the end of the pipe.
inline char readByte(int fd) {
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n == 1) return c;
        if (n == 0 || errno != EINTR) return 0;
    }
}

}  // namespace prefs_saver
