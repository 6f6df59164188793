#include "platform/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace vx::log {
namespace {
// Worlds on several threads (parallel headless runs) log at once: the counts
// are atomic and a line goes out whole, to stderr and the sink, under one lock.
std::atomic<int> gErrors = 0;
std::atomic<int> gWarnings = 0;
std::atomic<bool> gQuiet = false;
std::mutex gMutex;
Sink gSink;
thread_local int tErrors = 0;

void emit(Level level, std::string_view message) {
    if (level == Level::Error) {
        ++gErrors;
        ++tErrors;
    }
    if (level == Level::Warning) ++gWarnings;
    std::lock_guard lock(gMutex);
    if (!gQuiet) {
        const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    }
    if (gSink) gSink(level, message);
}
}  // namespace

void info(std::string_view m) { emit(Level::Info, m); }
void warning(std::string_view m) { emit(Level::Warning, m); }
void error(std::string_view m) { emit(Level::Error, m); }
int errorCount() { return gErrors; }
int warningCount() { return gWarnings; }
int threadErrorCount() { return tErrors; }
void resetCounts() { gErrors = 0; gWarnings = 0; }
Sink setSink(Sink sink) {
    std::lock_guard lock(gMutex);
    Sink old = std::move(gSink);
    gSink = std::move(sink);
    return old;
}
void setQuiet(bool quiet) { gQuiet = quiet; }

}  // namespace vx::log
