#include "app/batch.h"

#include <algorithm>
#include <map>
#include <thread>
#include <vector>

#include "app/wire.h"
#include "platform/core/log.h"

#ifndef __EMSCRIPTEN__
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace app {

// hardware_concurrency may return 0 when the count is unknown.
int defaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

int aheadLimit(int jobs) { return 4 * std::max(jobs, 1); }

namespace {

void part(WireWriter& w, const MatchStats& m) { m.write(w); }
void part(WireReader& w, MatchStats& m) { m.read(w); }
void part(WireWriter& w, const FrameTimes& t) { t.write(w); }
void part(WireReader& w, FrameTimes& t) { t.read(w); }

// A run's message, one list of its fields for both ways.
template <class Wire, class Result, class Lines>
void runFields(Wire& w, Result& r, Lines& lines) {
    w.items(lines, [&w](auto& l) {
        w.field(l.level);
        w.field(l.text);
    });
    w.field(r.frames);
    w.field(r.seconds);
    w.field(r.scene);
    part(w, r.match);
    part(w, r.frameTimes);
    w.field(r.stateHash);
    w.field(r.recordFile);
    w.field(r.kept);
    w.field(r.errors);
}

}  // namespace

std::string encodeRun(const RunResult& r, const std::vector<LoggedLine>& lines) {
    WireWriter out;
    runFields(out, r, lines);
    return out.bytes();
}

bool decodeRun(std::string_view bytes, RunResult& r, std::vector<LoggedLine>& lines) {
    WireReader in(bytes);
    lines.clear();
    runFields(in, r, lines);
    return in.done();
}

namespace {

#ifndef __EMSCRIPTEN__

// Whether this process runs one thread only (Linux: one entry under
// /proc/self/task). Unknown counts as more.
bool singleThreaded() {
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return false;
    int threads = 0;
    while (const dirent* e = readdir(dir))
        if (e->d_name[0] != '.') ++threads;
    closedir(dir);
    return threads == 1;
}

// Whole writes and reads on a worker's socket (MSG_NOSIGNAL: a worker gone
// is an error here, not a SIGPIPE that ends the batch).
bool sendAll(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w, n -= std::size_t(w);
    }
    return true;
}

bool receiveAll(int fd, void* data, std::size_t n) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
        const ssize_t r = ::recv(fd, p, n, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r, n -= std::size_t(r);
    }
    return true;
}

// The worker's side: takes run numbers (a negative one, or the socket
// closed, ends it), plays each and sends back its message, its length first.
[[noreturn]] void serve(int fd, const std::function<RunResult(int)>& play) {
    std::vector<LoggedLine> lines;
    vx::log::setQuiet(true);
    vx::log::setSink([&](vx::log::Level level, std::string_view text) {
        lines.push_back({static_cast<int>(level), std::string(text)});
    });
    for (std::int32_t run = -1; receiveAll(fd, &run, sizeof run) && run >= 0;) {
        lines.clear();
        const RunResult r = play(run);
        const std::string message = encodeRun(r, lines);
        const std::uint64_t size = message.size();
        if (!sendAll(fd, &size, sizeof size) || !sendAll(fd, message.data(), message.size())) break;
    }
    // Nothing of this process is left to tidy: the parent holds the results,
    // and exit handlers (static destructors, the sanitizers' leak check of
    // the parent's copied heap) are the parent's.
    ::_exit(0);
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;   // the parent's end of the worker's socket
    int run = -1;  // the run it plays, -1 when idle
    std::string got;  // bytes of the message under way
};

bool spawn(Worker& w, std::vector<Worker>& all, const std::function<RunResult(int)>& play) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    std::fflush(nullptr);  // nothing buffered here is written twice
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]), ::close(ends[1]);
        return false;
    }
    if (pid == 0) {
        ::close(ends[0]);
        // The other workers' ends stay with the parent: a worker that held
        // one would keep that worker's socket open after the parent closed it.
        for (const Worker& o : all)
            if (o.fd >= 0) ::close(o.fd);
        serve(ends[1], play);
    }
    ::close(ends[1]);
    w = Worker{};
    w.pid = pid;
    w.fd = ends[0];
    return true;
}

// Waits for a worker that is done or gone; a description of how it ended.
std::string reap(Worker& w) {
    if (w.fd >= 0) ::close(w.fd);
    w.fd = -1;
    int status = 0;
    std::string how = "gone";
    if (w.pid > 0 && ::waitpid(w.pid, &status, 0) == w.pid) {
        if (WIFSIGNALED(status))
            how = "signal " + std::to_string(WTERMSIG(status)) + ", " + strsignal(WTERMSIG(status));
        else if (WIFEXITED(status))
            how = "exit status " + std::to_string(WEXITSTATUS(status));
    }
    w.pid = -1;
    return how;
}

// Logs the worker's lines here, as the run's own.
void relog(const std::vector<LoggedLine>& lines) {
    for (const LoggedLine& l : lines) {
        switch (static_cast<vx::log::Level>(l.level)) {
            case vx::log::Level::Error: vx::log::error(l.text); break;
            case vx::log::Level::Warning: vx::log::warning(l.text); break;
            default: vx::log::info(l.text); break;
        }
    }
}

// False when no worker process could be started (the caller plays the runs itself).
bool runInProcesses(int count, int jobs, const std::function<RunResult(int)>& play,
                    const std::function<void(int, const RunResult&)>& report) {
    std::vector<Worker> workers(static_cast<std::size_t>(jobs));
    for (Worker& w : workers)
        if (!spawn(w, workers, play)) break;
    if (std::none_of(workers.begin(), workers.end(), [](const Worker& w) { return w.pid > 0; })) return false;

    // Finished runs wait here, with their log lines, until every run before
    // them is reported; no run is handed out more than `window` past the
    // first unreported one.
    const int window = aheadLimit(jobs);
    std::map<int, std::pair<RunResult, std::vector<LoggedLine>>> done;
    int next = 0, reported = 0;
    auto finish = [&](int run, RunResult r, std::vector<LoggedLine> lines) {
        done.emplace(run, std::pair(std::move(r), std::move(lines)));
        for (auto it = done.begin(); it != done.end() && it->first == reported; it = done.erase(it)) {
            relog(it->second.second);
            report(reported, it->second.first);
            ++reported;
        }
    };
    // A run whose worker died with it in hand counts as failed: an error
    // line, and a result empty but for that error.
    auto fail = [&](int run, const std::string& why) {
        RunResult failed;
        failed.errors = 1;
        finish(run, std::move(failed),
               {{static_cast<int>(vx::log::Level::Error), "run " + std::to_string(run) + " of the batch: " + why}});
    };
    auto assign = [&](Worker& w) {
        if (w.run >= 0 || next >= count || next >= reported + window) return;
        const std::int32_t run = next;
        // A worker that is gone while idle is replaced before it gets the run.
        for (int tries = 0; tries < 2; ++tries) {
            if (w.pid > 0 && sendAll(w.fd, &run, sizeof run)) {
                w.run = next++;
                return;
            }
            reap(w);
            if (!spawn(w, workers, play)) return;
        }
    };
    auto lost = [&](Worker& w, const std::string& why) {
        const int run = w.run;
        w.run = -1;
        const std::string how = reap(w);
        fail(run, "its worker process " + why + " (" + how + ")");
        spawn(w, workers, play);  // a new worker takes its place
    };
    for (Worker& w : workers) assign(w);
    std::vector<pollfd> polled;
    std::vector<Worker*> owners;
    char buffer[1 << 16];
    while (reported < count) {
        polled.clear(), owners.clear();
        for (Worker& w : workers)
            if (w.pid > 0 && w.run >= 0) polled.push_back({w.fd, POLLIN, 0}), owners.push_back(&w);
        if (polled.empty()) {
            // No run is under way and no worker could be started again:
            // every run left fails.
            while (next < count) fail(next++, "no worker process could be started to play it");
            break;
        }
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) continue;
            for (Worker* w : owners) lost(*w, "could not be waited for: " + std::string(strerror(errno)));
            continue;
        }
        for (std::size_t k = 0; k < polled.size(); ++k) {
            if (!polled[k].revents) continue;
            Worker& w = *owners[k];
            const ssize_t n = ::recv(w.fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                lost(w, "ended before the run's result came back");
                continue;
            }
            w.got.append(buffer, std::size_t(n));
            std::uint64_t size = 0;
            if (w.got.size() < sizeof size) continue;
            std::memcpy(&size, w.got.data(), sizeof size);
            if (w.got.size() - sizeof size < size) continue;
            RunResult r;
            std::vector<LoggedLine> lines;
            const bool whole = w.got.size() - sizeof size == size &&
                               decodeRun(std::string_view(w.got).substr(sizeof size), r, lines);
            w.got.clear();
            if (!whole) {
                lost(w, "sent a broken result");
                continue;
            }
            const int run = w.run;
            w.run = -1;
            finish(run, std::move(r), std::move(lines));
        }
        for (Worker& w : workers) assign(w);
    }
    for (Worker& w : workers) {
        const std::int32_t stop = -1;
        if (w.pid > 0) sendAll(w.fd, &stop, sizeof stop);
        reap(w);
    }
    return true;
}

#endif

}  // namespace

void runBatch(int count, int jobs, const std::function<RunResult(int)>& play,
              const std::function<void(int, const RunResult&)>& report) {
    jobs = std::clamp(jobs, 1, std::max(1, count));
#ifndef __EMSCRIPTEN__
    if (jobs > 1) {
        const bool alone = singleThreaded();
        if (alone && runInProcesses(count, jobs, play, report)) return;
        // Correct either way, only slower: said, so that a lost speed-up has a reason.
        vx::log::warning("the batch's " + std::to_string(count) + " runs play one after another: " +
                         (alone ? "no worker process could be started (" + std::string(std::strerror(errno)) + ")"
                                : std::string("this process already runs other threads, and forking it is not safe")));
    }
#endif
    for (int i = 0; i < count; ++i) report(i, play(i));
}

}  // namespace app
