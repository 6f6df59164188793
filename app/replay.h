// Playing a record again (--replay FILE): the recorded build is checked, the
// world is made as the record says (seed, screen size, the preference store
// as the recorded run found it, read-only so a replay changes no progress),
// and each frame gets the recorded time step and, where the frame samples
// input, the recorded input in place of any live input. The replay ends where
// the recording ended and compares its state hash with the recorded one.
#pragma once

#include <optional>
#include <string>

#include "app/loops.h"
#include "app/options.h"
#include "app/record.h"

namespace app {

// Plays `record` (headless, or in a window with o.window) and returns the
// run: frames played and the state hash at the end. `diverged`, when given,
// gets the first check line whose hash the replay did not meet.
RunResult replayRecord(const Options& o, const Record& record, const WorldSetup& setup = {},
                       std::optional<Record::Check>* diverged = nullptr);

// --replay: reads and checks o.replay, plays it, prints the run line and
// "replayed FILE frames=N hash=H recorded=H"; returns the exit code (0 only
// when the file was sound, the hashes agree and no error line was logged).
int runReplay(const Options& o);

}  // namespace app
