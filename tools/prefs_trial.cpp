// The kill-at-a-random-moment trial of the preference store, at scale.
//
// Each round forks a process that opens the store and saves one step after
// another (a counter and a payload of a few pages whose length changes with
// the counter), then kills it with SIGKILL after a random number of reported
// saves plus a random delay, so the kill falls anywhere inside a save
// (writing, flushing, renaming) or between two. The store is then opened as
// the game opens it and classified:
//   old         the last save that returned (the kill came before the rename)
//   new         the save after it (the kill came after the rename)
//   torn        anything else, or a payload that does not match its counter
//   unreadable  the store could not read its file (it set the file aside)
//
//   prefs_trial [--rounds N] [--seed S] [--dir DIR]   (default: the game's own
//               preference folder, Prefs::defaultDir())
//   prefs_trial --print-dir                            that folder
//
// The last line gives the counts; the exit status is 0 only with no torn and
// no unreadable file.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "prefs_saver.h"

namespace fs = std::filesystem;

namespace {

using prefs_saver::payloadFor;
using prefs_saver::readByte;
using prefs_saver::saveForever;

}  // namespace

int main(int argc, char** argv) {
    int rounds = 1000;
    unsigned seed = 1;
    fs::path dir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--rounds" && hasValue) rounds = std::atoi(argv[++i]);
        else if (a == "--seed" && hasValue) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--dir" && hasValue) dir = argv[++i];
        else if (a == "--print-dir") {
            std::printf("%s\n", vx::Prefs::defaultDir().c_str());
            return 0;
        } else {
            std::fprintf(stderr, "usage: prefs_trial [--rounds N] [--seed S] [--dir DIR] | --print-dir\n");
            return 2;
        }
    }
    if (dir.empty()) dir = vx::Prefs::defaultDir();
    std::printf("prefs_trial: %d rounds on %s\n", rounds, (dir / "prefs.json").c_str());

    int errorsSeen = 0;
    vx::log::setQuiet(true);
    vx::log::setSink([&](vx::log::Level level, std::string_view line) {
        if (level == vx::log::Level::Error) {
            ++errorsSeen;
            std::fprintf(stderr, "prefs_trial: %.*s\n", int(line.size()), line.data());
        }
    });

    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> savesFirst(0, 2);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int last = vx::Prefs(dir).getInt("counter");
    int oldState = 0, newState = 0, torn = 0, unreadable = 0, leftoverTmp = 0, failedChildren = 0;
    for (int round = 0; round < rounds; ++round) {
        const int waitFor = savesFirst(rng);
        const int delay = delayUs(rng);
        int fds[2];
        if (::pipe(fds) != 0) return std::perror("pipe"), 1;
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid < 0) return std::perror("fork"), 1;
        if (pid == 0) {
            ::close(fds[0]);
            saveForever(dir, fds[1], parent);
        }
        ::close(fds[1]);
        bool reached = readByte(fds[0]) == 'r';
        for (int i = 0; reached && i < waitFor; ++i) reached = readByte(fds[0]) == 's';
        if (reached) std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        int reported = reached ? waitFor : 0;
        for (char c; (c = readByte(fds[0])) != 0;) reported += c == 's';
        ::close(fds[0]);
        if (!reached || !WIFSIGNALED(status)) {
            ++failedChildren;
            std::fprintf(stderr, "prefs_trial: round %d: the saving process stopped on its own\n", round);
        }

        leftoverTmp += fs::exists(dir / "prefs.json.tmp");
        const int errorsBefore = errorsSeen;
        const vx::Prefs prefs(dir);
        if (errorsSeen != errorsBefore || fs::exists(dir / "prefs.json.corrupt")) {
            ++unreadable;
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(dir, ec))
                if (e.path().filename().string().starts_with("prefs.json.corrupt")) fs::remove(e.path(), ec);
            last = 0;
            continue;
        }
        const int counter = prefs.getInt("counter");
        const bool payloadOk =
            counter > 0 ? prefs.getString("payload") == payloadFor(counter) : !prefs.hasKey("payload");
        if (counter == last + reported && payloadOk) {
            ++oldState;
        } else if (counter == last + reported + 1 && payloadOk) {
            ++newState;
        } else {
            ++torn;
            std::fprintf(stderr, "prefs_trial: round %d: counter %d after %d+%d saves, payload %s\n", round, counter,
                         last, reported, payloadOk ? "matches" : "does not match");
        }
        last = counter;
    }
    std::printf("durability: rounds=%d torn=%d unreadable=%d old=%d new=%d killed_mid_write=%d failed_children=%d\n",
                rounds, torn, unreadable, oldState, newState, leftoverTmp, failedChildren);
    return torn == 0 && unreadable == 0 && failedChildren == 0 ? 0 : 1;
}
