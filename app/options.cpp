/*
 * Turns the argument list into an Options value, or into one error text and no value. parseOptions
 * walks the list once from left to right, takes an option's value from the argument after it and
 * gives up at the first bad one. The number helpers accept a text only when the whole of it is a
 * number in range. Rules about combinations run after the walk, so they do not depend on the order
 * of the options; those for records are left to checkRecordOptions. A setting given twice keeps
 * the later value.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>

namespace app {

// The literals join into one static string, so the pointer stays valid for the whole run and
// nobody frees it. The limits in it are typed by hand: a change to kMaxRuns, for example, must be
// repeated here, while the error message of --runs takes its number from the constant.
const char* usage() {
    return "usage: vorlix [options]\n"
           "  --headless          no window, virtual clock (the default when there is no display)\n"
           "  --window            open a window (the default when a display exists)\n"
           "  --scene NAME        start in scene NAME (default: build index 0)\n"
           "  --all-scenes        run every scene of the build list in turn (headless)\n"
           "  --frames N          stop after N frames (at most 100000000)\n"
           "  --seconds S         stop after S seconds of game clock (at most 1000000)\n"
           "  --seed N            seed of the random source (default 1)\n"
           "  --runs N            run the scene N times (at most 1000000) with seeds seed..seed+N-1 (independent\n"
           "                      trials: each reads the stored preferences as found, none saves)\n"
           "  --jobs J            play the runs of a headless batch in J worker processes (1 to 256;\n"
           "                      default: one per core); the lines come out as with --jobs 1\n"
           "  --autoplay          a bot steers the player's fighter (in the versus arena a\n"
           "                      second bot steers the second player's)\n"
           "  --prefs-dir DIR     keep preferences in DIR\n"
           "  --assets DIR        read assets from DIR\n"
           "  --screenshot PATH   write the last frame as a PNG\n"
           "  --size WxH          screen size in pixels: the window's, or headless the size the\n"
           "                      game lays out for and draws pictures at (default 1280x720)\n"
           "  --debug-physics     draw colliders, joints and contact points (F3 in the window)\n"
           "  --stats             print frame-time percentiles (p50, p99, max) of the simulation\n"
           "                      and of the draw at exit (headless runs then draw every frame); in\n"
           "                      the window also a line once the first frame is presented\n"
           "  --scene-chain N     headless: play the build list in order N times over (at most 10000) in one\n"
           "                      world, each scene loading the next when it ends\n"
           "  --ads none|sim      the ads network: none (the default; no ads at all) or sim, a\n"
           "                      simulated network (banner strip, full-screen ad cards with a\n"
           "                      countdown; settings and test placement ids in assets/ads.json)\n"
           "  --write-schema PATH write the JSON Schema of scene files and exit\n"
           "  --version           print the version and exit\n"
           "  --record FILE       record the run (input and time step of every frame) to FILE\n"
           "  --replay FILE       play a record again (headless unless --window) and check that\n"
           "                      it ends in the recorded state\n"
           "  --replay-anyway     replay a record made by another build\n"
           "  --keep-failed DIR   record every run and keep, in DIR, the record of each run that\n"
           "                      logged an error line (DIR/SCENE-seedN.vxrec)\n"
           "  --help              this text\n";
}

namespace {
// from_chars ignores the locale and skips no leading space or plus sign, so " 5" and "+5" fail. It
// stops at the first character that does not fit: for "12x" p points at the x, not at the end, and
// the text is refused. An empty text and a number too large for T come back as an error code.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// A whole number in [lo, hi]; anything else (text, a fraction, beyond the
// type) fails.
template <class T>
bool parseInRange(const std::string& s, T lo, T hi, T& out) {
    // Parsing into a local leaves `out` as it was on a failure, so an option keeps its default
    // until a good value is known.
    T v{};
    if (!parseNumber(s, v) || v < lo || v > hi) return false;
    out = v;
    return true;
}
}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error,
                                    std::vector<std::string>* ignored) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop's own index, so the loop does not see the value again as an option.
        // The next argument is taken whatever it looks like, even with leading dashes. `a` was
        // bound before the step and still names the option, which the messages rely on.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--window") o.window = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--all-scenes") o.allScenes = true;
        else if (a == "--debug-physics") o.debugPhysics = true;
        else if (a == "--stats") o.stats = true;
        else if (a == "--scene") { if (!value(o.scene)) return std::nullopt; }
        else if (a == "--prefs-dir") { if (!value(o.prefsDir)) return std::nullopt; }
        else if (a == "--assets") { if (!value(o.assetDir)) return std::nullopt; }
        else if (a == "--screenshot") { if (!value(o.screenshot)) return std::nullopt; }
        else if (a == "--write-schema") { if (!value(o.writeSchema)) return std::nullopt; }
        else if (a == "--record") { if (!value(o.record)) return std::nullopt; }
        else if (a == "--replay") { if (!value(o.replay)) return std::nullopt; }
        else if (a == "--replay-anyway") o.replayAnyway = true;
        else if (a == "--keep-failed") { if (!value(o.keepFailed)) return std::nullopt; }
        else if (a == "--ads") {
            if (!value(o.ads)) return std::nullopt;
            // The assignment binds tighter than the comma: the error text is stored first, then
            // nullopt becomes the result. The other returns of this form work the same way.
            if (o.ads != "none" && o.ads != "sim") return error = "--ads takes none or sim", std::nullopt;
        }
        else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return std::nullopt;
            // The lower bound is written 0L because parseInRange deduces one T from both bounds
            // and the output; a plain 0 would be an int beside two longs and not compile.
            if (!parseInRange(v, 0L, kMaxFrames, n))
                return error = "--frames takes a whole number from 0 to " + std::to_string(kMaxFrames), std::nullopt;
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            double s = 0;
            // from_chars reads "nan" and "inf" too: a run with them would never end.
            if (!parseNumber(v, s) || !std::isfinite(s) || s < 0 || s > kMaxSeconds)
                return error = "--seconds takes a number of seconds from 0 to " +
                               std::to_string(static_cast<long>(kMaxSeconds)),
                       std::nullopt;
            // The field is an optional, so "--seconds 0" stays distinct from leaving the option
            // out.
            o.seconds = s;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            // The seed has no range beyond its unsigned 64-bit type: "-1" is refused because
            // from_chars takes no minus sign for unsigned types, and 18446744073709551616 because
            // it is one too large.
            if (!parseNumber(v, o.seed)) return error = "--seed takes a whole number", std::nullopt;
        } else if (a == "--runs") {
            if (!value(v)) return std::nullopt;
            if (!parseInRange(v, 1, kMaxRuns, o.runs))
                return error = "--runs takes a whole number from 1 to " + std::to_string(kMaxRuns), std::nullopt;
        } else if (a == "--scene-chain") {
            if (!value(v)) return std::nullopt;
            if (!parseInRange(v, 1, kMaxSceneChain, o.sceneChain))
                return error = "--scene-chain takes a whole number from 1 to " + std::to_string(kMaxSceneChain),
                       std::nullopt;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            // Splits at the first x: "1280x720" gives x = 4 and the texts "1280" and "720". In
            // "1280x720x2" the second text is "720x2", which is not a number, so the whole value
            // is refused. Width and height are stored together, after both have passed.
            const std::size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !parseNumber(v.substr(0, x), w) || !parseNumber(v.substr(x + 1), h) ||
                w < 16 || h < 16 || w > 8192 || h > 8192)
                return error = "--size takes WIDTHxHEIGHT in pixels, 16 to 8192 each (1280x720)", std::nullopt;
            o.width = w;
            o.height = h;
        } else if (a == "--jobs") {
            if (!value(v)) return std::nullopt;
            // 0 is refused although Options uses it for one worker per core; that default is had
            // by leaving --jobs out.
            if (!parseInRange(v, 1, kMaxJobs, o.jobs))
                return error = "--jobs takes a whole number from 1 to " + std::to_string(kMaxJobs), std::nullopt;
        } else if (ignored) {
            // With the arguments --theme dark --autoplay, "--theme dark" is put aside as one text
            // and --autoplay is still read, because the rfind test at position 0 asks whether the
            // next argument starts with two dashes. Skipping the value here keeps the loop from
            // taking it for another unknown option.
            std::string skipped = a;
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) skipped += " " + args[++i];
            ignored->push_back(std::move(skipped));
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (o.headless && o.window) {
        error = "--headless and --window exclude each other";
        return std::nullopt;
    }
    // Gets the raw arguments as well, since o alone cannot tell "--seed 1" from no --seed at all.
    // It sets the error text itself.
    if (!checkRecordOptions(o, args, error)) return std::nullopt;
    // A record holds no ads network: its replay would play another game.
    if (o.ads != "none" && (!o.record.empty() || !o.replay.empty() || !o.keepFailed.empty())) {
        // The text can name sim outright: the walk let through no value but none and sim.
        error = "--ads sim cannot be recorded or replayed (records are made without ads)";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
