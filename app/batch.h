// The runs of a headless batch on several worker processes. Each run is its own world
// (game state, random source, clock and services are per world), so runs
// share nothing but what the process holds for all worlds.
//
// A worker is a process of its own, forked from this one: Box2D keeps
// statistics in plain global counters that every world's step writes, and the
// allocator, the log and the shared caches are the process's too, so worlds
// in one process are never quite apart. A worker's log lines come back with
// its run's result and are logged here, in run order, as the run's own. A
// worker that dies (a crash) costs its run alone: that run is reported with
// an error line and a new worker takes its place.
//
// Forking is only sound while this process runs a single thread (a forked
// child has none of the others, and a lock another thread held stays held
// in it): a batch started in a process that already runs threads, or where
// no worker can be started, plays its runs one after another right here, as
// with one job, with a warning line that says why. Worlds never play side by
// side in one process.
#pragma once

#include <functional>

#include "app/loops.h"

namespace app {

// Plays runs 0..count-1 with `play` on up to `jobs` workers and hands each
// result to `report` in run order, as soon as it and every run before it are
// done (so the output reads the same whatever the number of workers). No run
// starts more than aheadLimit(jobs) runs past the first one not yet reported:
// the memory of a batch does not grow with its number of runs.
void runBatch(int count, int jobs, const std::function<RunResult(int)>& play,
              const std::function<void(int, const RunResult&)>& report);

int aheadLimit(int jobs);

// The default number of workers: one per core.
int defaultJobs();

// A run's result and the log lines it wrote, as a worker process sends them
// back; decodeRun is false for bytes that are not a whole message.
struct LoggedLine {
    int level = 0;  // vx::log::Level
    std::string text;
};
std::string encodeRun(const RunResult& r, const std::vector<LoggedLine>& lines);
bool decodeRun(std::string_view bytes, RunResult& r, std::vector<LoggedLine>& lines);

}  // namespace app
