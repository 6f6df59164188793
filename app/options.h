// Command-line options of the vorlix program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The largest values the numeric options take: a batch line per run is
// streamed, but a bound keeps a typo from starting a run that never ends.
inline constexpr long kMaxFrames = 100'000'000;
inline constexpr double kMaxSeconds = 1'000'000;
inline constexpr int kMaxRuns = 1'000'000;
inline constexpr int kMaxJobs = 256;
inline constexpr int kMaxSceneChain = 10'000;

struct Options {
    bool headless = false;
    bool window = false;
    bool help = false;
    bool version = false;
    bool autoplay = false;
    bool allScenes = false;
    bool debugPhysics = false;
    // Print frame-time percentiles of the simulation and the draw at exit.
    bool stats = false;
    // Play the build list in order this many times over in one world (0: off).
    int sceneChain = 0;
    std::string scene;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::uint64_t seed = 1;
    int runs = 1;
    // Threads for the runs of a headless batch; 0: one per core.
    int jobs = 0;
    std::string prefsDir;
    std::string assetDir;
    std::string screenshot;
    std::string writeSchema;
    // Record and replay (app/record.h).
    std::string record;      // --record FILE
    std::string replay;      // --replay FILE
    bool replayAnyway = false;
    std::string keepFailed;  // --keep-failed DIR
    // Screen size in pixels (--size WxH): the window's, and headless the
    // size canvases lay out for and pictures are drawn at. 0: the default.
    int width = 0;
    int height = 0;
    // The ads network behind the SDK boundary: "none" (every kind off) or
    // "sim" (the simulated network, platform/ads/sim_network.h).
    std::string ads = "none";
};

// The checks of --record, --replay and --keep-failed against the other
// options (app/replay.cpp); false with `error` set on a bad combination.
bool checkRecordOptions(const Options& o, const std::vector<std::string>& args, std::string& error);

// Parses argv; on a bad option returns nullopt and sets `error`. With
// `ignored`, an unknown option (and its value: the next argument, unless
// that is an option) is not an error but added there, as one text: the
// browser page passes every URL parameter on, and a link's own parameters
// ("?utm_source=share") must not stop the game.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error,
                                    std::vector<std::string>* ignored = nullptr);
const char* usage();

}  // namespace app
