// Recording a run as it plays (--record FILE, --keep-failed DIR).
//
// The recorder is the input tap (platform/input/input.h): it sees each
// frame's input where the frame samples it, after the autoplay bot and
// before anything reads it, so a bot's input and a person's are recorded
// alike. The loop hands it each frame's time step as it passes the clock's
// value to the world.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/loops.h"
#include "app/record.h"

namespace vx {
class World;
}

namespace app {

class RunRecorder : public vx::InputTap {
public:
    // Writes the header. Call once the world and its output are made, before
    // the first scene loads (the preference store is recorded as found then).
    RunRecorder(vx::World& world, std::ostream& out, const std::string& scene, bool autoplay);
    ~RunRecorder() override;
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // The time step of the frame about to run; returns it. Writes the check
    // line of the frames before it when one is due.
    float step(float dt);
    void sample(vx::InputFrame& frame) override;
    // After the last frame: the end line with the state hash (once); returns the hash.
    std::uint64_t finish();
    long frames() const { return writer_.frames(); }

private:
    vx::World& world_;
    RecordWriter writer_;
    float dt_ = 1.0f / 60.0f;
    std::optional<float> lastDt_;
    std::map<std::string, float> scripted_;
    std::pair<int, int> screen_{0, 0};
    std::optional<std::uint64_t> hash_;
    long lastCheck_ = 0;
};

// The recording of one program run as the options ask: nothing without
// --record or --keep-failed; --record FILE writes the run to FILE as it goes;
// --keep-failed DIR keeps it in memory and writes DIR/SCENE-seedN.vxrec when
// the run logged an error line (on its own thread: the runs of a batch are
// told apart).
class RunRecording {
public:
    RunRecording(const Options& o, vx::World& world, const std::string& scene, std::uint64_t seed);
    // A run that stopped early still gets its end line.
    ~RunRecording();
    // False when the record file cannot be written (one error line): the run
    // should not start.
    bool ok() const { return ok_; }
    float step(float dt) { return recorder_ ? recorder_->step(dt) : dt; }
    // Error lines of the run logged on another thread (they count as its own).
    void addErrors(int count) { otherErrors_ += count; }
    // After the run: the end line, the kept file, and the result fields.
    void finish(RunResult& r);

private:
    std::string keptPath(const std::string& dir) const;
    const Options& options_;
    std::string scene_;
    std::uint64_t seed_;
    int errorsBefore_ = 0;
    int otherErrors_ = 0;
    bool ok_ = true;
    bool finished_ = false;
    std::unique_ptr<std::ostream> out_;
    std::unique_ptr<RunRecorder> recorder_;
};

// The line a recorded run prints after its run line ("" when not recorded):
// "recorded FILE frames=N hash=H" or "kept FILE frames=N hash=H errors=E".
std::string recordingLine(const RunResult& r);

}  // namespace app
