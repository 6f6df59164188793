// The one log of the process. Error lines are counted: a headless run that
// logged any exits non-zero. Tests can install a sink to capture lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vx::log {

enum class Level { Info, Warning, Error };

void info(std::string_view message);
void warning(std::string_view message);
void error(std::string_view message);

// Number of error lines logged since start-up (or since resetCounts).
int errorCount();
int warningCount();
void resetCounts();
// Error lines logged by the calling thread since it started (a run of a
// parallel batch plays on one thread: the difference tells its own errors).
int threadErrorCount();

// A sink receives every line after it is counted. Returns the previous sink.
using Sink = std::function<void(Level, std::string_view)>;
Sink setSink(Sink sink);
// Silences the default stderr output (the sink still sees every line).
void setQuiet(bool quiet);

}  // namespace vx::log
