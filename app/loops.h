// The two ways the program drives a world: headless (virtual clock,
// offscreen target) and windowed (real clock, a window, SDL events as input).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/frame_stats.h"
#include "app/match_stats.h"
#include "app/options.h"

namespace vx {
class World;
struct WorldOptions;
}  // namespace vx

namespace app {

struct RunResult {
    long frames = 0;
    double seconds = 0;
    std::string scene;
    // The fighters' side of the run (empty when the scene is not a match).
    MatchStats match;
    // Per-frame times (with --stats).
    FrameTimes frameTimes;
    // Recorded runs (--record, --keep-failed): the state hash at the end, the
    // record file written ("" for none), and the run's own error lines.
    std::optional<std::uint64_t> stateHash;
    std::string recordFile;
    bool kept = false;
    int errors = 0;
};

// Runs on the new world before its first scene loads (tests: scripted input).
using WorldSetup = std::function<void(vx::World&)>;

// World options from the command line for one run.
vx::WorldOptions worldOptions(const Options& o, std::uint64_t seed, bool headless);
// Opens the preference store and loads `scene` (build index 0 when empty)
// into the world; false with an error line when there is nothing to load or
// it fails.
bool loadFirstScene(vx::World& world, const std::string& scene, std::string& loaded);
// Whether a run has reached its --frames / --seconds limit. Headless runs stop
// after 10 s of game clock when neither is given; windowed ones run until the
// window closes.
bool limitReached(const Options& o, const vx::World& world, long frames, bool headless);
// Writes the frame as --screenshot asks (nothing when it is not given).
void writeScreenshot(const Options& o, vx::World& world);
// The end of every run: the match result and clock into `r`, the screenshot,
// the preferences saved.
void finishRun(const Options& o, vx::World& world, const MatchRun& match, RunResult& r);

// With --stats: adds the frame that began at `start` (and has just ended) to
// r.frameTimes, split into its render phase and the rest.
void recordFrameTime(const Options& o, vx::World& world, std::chrono::steady_clock::time_point start, RunResult& r);

// Headless: the screen size of --size (what canvases and cameras lay out
// for, and what pictures are drawn at).
void applyScreenSize(const Options& o, vx::World& world);
// Puts the ads network of --ads behind the world's ads service (none: the
// service's default).
void installAds(const Options& o, vx::World& world);
// Lets the renderer draw the physics debug view (while its overlay is on).
void attachDebugOverlay(vx::World& world);
// Makes sure the world's current frame is drawn: headless runs draw nothing
// (drawing costs far more than the simulation) until a picture is wanted, then
// open an offscreen target of the screen size and draw the frame once. False
// when that fails.
bool drawnFrame(vx::World& world);
// After each frame: writes the screenshots the game asked for; false once the
// game asked to quit.
bool afterFrame(vx::World& world);

// "run scene=Classic_1 seed=1 frames=900 seconds=15.00 winner=..." (the
// match fields only for a match).
std::string runLine(const RunResult& r, std::uint64_t seed);

RunResult runHeadless(const Options& o, const std::string& scene, std::uint64_t seed, const WorldSetup& setup = {});
RunResult runWindow(const Options& o, const std::string& scene, std::uint64_t seed, const WorldSetup& setup = {});
// The browser build's run (app/browser_loop.cpp): schedules the frames with
// the browser and returns at once; the run goes on after main has returned.
// Returns the exit code of the set-up (0 once the frames are scheduled).
int runBrowser(const Options& o);

}  // namespace app
