// The runs of a headless batch on several threads. Each run is its own world
// (game state, random source, clock and services are per world), so runs
// share nothing but the process-wide caches, which are locked: the log, the
// synthesised clips and the font rasteriser. Headless runs that draw nothing
// never touch SDL video.
#pragma once

#include <functional>

#include "app/loops.h"

namespace app {

// Plays runs 0..count-1 with `play` on up to `jobs` threads and hands each
// result to `report` in run order, as soon as it and every run before it are
// done (so the output reads the same whatever the thread count). No run
// starts more than aheadLimit(jobs) runs past the first one not yet reported:
// the memory of a batch does not grow with its number of runs.
void runBatch(int count, int jobs, const std::function<RunResult(int)>& play,
              const std::function<void(int, const RunResult&)>& report);

int aheadLimit(int jobs);

// The default thread count: one per core.
int defaultJobs();

}  // namespace app
