// The record of one run: what it takes to play the run again exactly.
//
// A record is a text file of lines, made to be read by a person:
//
//   vorlix-record 1                          the format and its version
//   build vorlix-0.1.0 3f2a... Release GNU-12.2.0   the build that made it
//   scene "Duel"                             the first scene
//   seed 7                                   the world's random seed
//   autoplay 1                               the bot steered (its axes are in the frames)
//   screen 1280 720                          the screen size at the start
//   pref int "currency" 2000                 the preference store as the run found it,
//   pref float "GAMESPEED" 1                 one line per key (keys and strings are
//   pref string "MODE_CONTINUE" "Classic"    JSON strings)
//   frames                                   the frames follow
//   f dt 0.016666668 s Horizontal 0.8 s Vertical -0.6
//   f 37                                     37 frames with nothing new
//   f kd A pd 0 412.5 300 pu 0 412.5 300
//   c 60 9b1e77c0a4d2f318                   a check: the state hash after frame 60
//   end 3600 5f3c0a19d2e4b677               frame count and the state hash at the end
//
// A frame line is "f" followed by the frame's items, in the order they were
// sampled; "f N" stands for N frames with no new item. Items:
//   dt S              the time step (real seconds) from this frame on
//   kd KEY / ku KEY   a key went down / up (names as in assets/input.json)
//   pd ID X Y / pm ID X Y / pu ID X Y   pointer down / move / up (id 0: the
//                     mouse or first touch; screen pixels, y up)
//   ga PAD AXIS V     a gamepad stick axis (0 x, 1 y) moved to V
//   bd PAD BUTTON / bu PAD BUTTON       a gamepad button went down / up
//   gr PAD            a gamepad was removed
//   s AXIS V / sx AXIS   a scripted axis set to V / cleared (bots)
//   size W H          the screen size from this frame on
// A check line follows every kCheckFrames frames, so a replay that leaves
// the recording tells the first second where it did.
// Numbers are written so they read back bit for bit (shortest round trip).
// The back key needs no item of its own: it is the Escape/Back key or a
// gamepad's Back/B button.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

namespace app {

inline constexpr int kRecordVersion = 1;
inline constexpr long kCheckFrames = 60;
// The longest run a record holds: 10 million frames, 46 hours of play at 60
// frames a second. A record counting more is refused, so no replay of a
// damaged or hand-made file runs for days.
inline constexpr long kMaxRecordFrames = 10'000'000;
// The largest record file read.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 30;

// One frame's time step and input (and, with `repeat` > 1, that many frames:
// the first with these items, the rest with none).
struct RecordFrame {
    std::optional<float> dt;  // a new time step from this frame on
    std::vector<vx::InputEvent> events;
    // Scripted axes changed at this frame's sample: a value, or nullopt when cleared.
    std::vector<std::pair<std::string, std::optional<float>>> scripted;
    std::optional<std::pair<int, int>> screen;
    long repeat = 1;

    bool empty() const { return !dt && events.empty() && scripted.empty() && !screen; }
};

struct Record {
    std::string build;
    std::string scene;
    std::uint64_t seed = 1;
    bool autoplay = false;
    int screenWidth = 0, screenHeight = 0;
    vx::Prefs::Values prefs;
    std::vector<RecordFrame> frames;
    // The check lines: the frame count at the check, its state hash, its line.
    struct Check {
        long frame = 0;
        std::uint64_t hash = 0;
        long line = 0;
    };
    std::vector<Check> checks;
    // From the end line.
    long frameCount = 0;
    std::uint64_t hash = 0;
};

// Writes a record as the run goes: the header, each frame, the end. Empty
// frames are gathered into "f N" lines.
class RecordWriter {
public:
    explicit RecordWriter(std::ostream& out) : out_(out) {}
    // Every field but the frames and the end.
    void header(const Record& r);
    void frame(const RecordFrame& f);
    // A check line: the state hash after the frames written so far.
    void check(std::uint64_t hash);
    void end(std::uint64_t hash);
    long frames() const { return frames_; }
    bool ended() const { return ended_; }

private:
    void flushEmpty();
    std::ostream& out_;
    long frames_ = 0;
    long pendingEmpty_ = 0;
    bool ended_ = false;
};

// Reads a whole record. On a damaged, truncated or foreign file returns
// nullopt and sets `error` to one line "NAME:LINE: what is wrong". A file
// that is not a regular file (a named pipe, a device) is refused unopened.
std::optional<Record> parseRecord(std::istream& in, const std::string& name, std::string& error);
std::optional<Record> readRecord(const std::filesystem::path& file, std::string& error);

// The build this program is ("vorlix-0.1.0 <commit> <type> <compiler>").
const char* buildIdentity();

}  // namespace app
