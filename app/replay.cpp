/*
 * Plays a record back in a fresh world and tells whether it reached the recorded states. runReplay
 * reads the record, compares its build with this one and calls replayRecord, which loads the
 * recorded preferences and scene and installs a RecordPlayer as the input tap. For each frame the
 * loop takes the time step from the player, and the world's input sampling then pulls that same
 * frame's input from it. State hashes are compared at the check lines and at the end, and the
 * outcome becomes the exit code.
 */
#include "app/replay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <thread>

#include "app/state_hash.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_service.h"

namespace app {

// Stops at the first conflict and describes it in error; on success error is left untouched. The
// raw arguments are searched as well as the options, because a flag given with its default value
// could not be told from the parsed options.
bool checkRecordOptions(const Options& o, const std::vector<std::string>& args, std::string& error) {
    auto given = [&](const char* flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
    if (!o.replay.empty()) {
        for (const char* flag : {"--scene", "--seed", "--autoplay", "--runs", "--jobs", "--all-scenes", "--frames",
                                 "--seconds", "--record", "--keep-failed"})
            if (given(flag)) {
                error = std::string("--replay takes the scene, seed, input and length from the record; ") + flag +
                        " does not go with it";
                return false;
            }
    } else if (o.replayAnyway) {
        error = "--replay-anyway goes with --replay FILE";
        return false;
    }
    if (!o.record.empty() && (o.runs > 1 || o.allScenes)) {
        error = "--record records one run; --keep-failed DIR keeps the records of a batch's failed runs";
        return false;
    }
    if (!o.record.empty() && !o.keepFailed.empty()) {
        error = "--record and --keep-failed exclude each other";
        return false;
    }
    if (!o.record.empty() || !o.keepFailed.empty()) {
        // At 60 frames a second; a longer run would make a record no replay reads.
        const long most = kMaxRecordFrames;
        // Seconds are converted at 60 frames each: 166666 seconds make 9999960 frames and pass,
        // 166667 make 10000020 and are refused.
        if ((o.frames && *o.frames > most) || (o.seconds && *o.seconds * 60 > static_cast<double>(most))) {
            error = "a recorded run lasts at most " + std::to_string(most) + " frames (" + std::to_string(most / 60) +
                    " seconds)";
            return false;
        }
    }
    if (!o.record.empty()) {
        // The record must not land on the preference store it reads.
        const std::filesystem::path store =
            (o.prefsDir.empty() ? vx::Prefs::defaultDir() : std::filesystem::path(o.prefsDir)) / "prefs.json";
        std::error_code ec1, ec2;
        // An existing file is compared by identity, so a link to the store under another name is
        // recognised. A file not there yet has no identity, so the two paths are resolved as far
        // as they exist and compared instead.
        const bool same = std::filesystem::exists(o.record, ec1)
                              ? std::filesystem::equivalent(o.record, store, ec2)
                              : std::filesystem::weakly_canonical(o.record, ec1) ==
                                    std::filesystem::weakly_canonical(store, ec2);
        if (same && !ec1 && !ec2) {
            error = "--record " + o.record + " is the preference file; give the record another name";
            return false;
        }
    }
    return true;
}

namespace {

// Feeds a record to the world: the time step before each frame, the input
// where the frame samples it.
class RecordPlayer : public vx::InputTap {
public:
    // Lines with repeats 1, 37 and 1 give 39 frames to play. The record is held by reference and
    // must outlive the player.
    RecordPlayer(const Record& record, vx::World& world) : record_(record), world_(world) {
        for (const RecordFrame& f : record.frames) remaining_ += f.repeat;
    }

    bool done() const { return remaining_ == 0; }

    // Moves to the next frame and returns its time step.
    float nextFrameDelta() {
        // Must not be called once done() is true, as there is no further entry to read. For an
        // entry with repeat 3, the first call sets first_ and leaves left_ at 2; the next two
        // calls clear first_ and count down to 0. dt_ carries over until an entry brings a new
        // step.
        if (left_ == 0) {
            current_ = &record_.frames[next_++];
            left_ = current_->repeat;
            first_ = true;
            if (current_->dt) dt_ = *current_->dt;
        } else {
            first_ = false;
        }
        --left_;
        --remaining_;
        return dt_;
    }

    void sample(vx::InputFrame& frame) override {
        // Whatever live input the frame had gathered is dropped, so mouse or keys used in the
        // replay window cannot alter the run.
        frame.events.clear();
        if (current_ && first_) {
            frame.events = current_->events;
            // The record holds only changes, so they are applied to a lasting map. An axis set
            // once stays set through repeated frames until an entry clears it.
            for (const auto& [name, value] : current_->scripted) {
                if (value) scripted_[name] = *value;
                else scripted_.erase(name);
            }
            if (current_->screen)
                if (auto* render = world_.findService<vx::RenderService>(); render && !render->hasOutput())
                    render->setVirtualScreenSize(current_->screen->first, current_->screen->second);
        }
        frame.scripted.assign(scripted_.begin(), scripted_.end());
    }

private:
    const Record& record_;
    vx::World& world_;
    const RecordFrame* current_ = nullptr;
    std::size_t next_ = 0;
    long left_ = 0;
    long remaining_ = 0;
    bool first_ = false;
    float dt_ = 1.0f / 60.0f;
    std::map<std::string, float> scripted_;
};

// A folder that does not exist: the replay's store starts empty, reads no
// file and writes none.
std::filesystem::path noStore() {
    return std::filesystem::temp_directory_path() / "vorlix-replay-has-no-store" / "none";
}

}  // namespace

// The result has no state hash when the window cannot be opened, and a hash with zero frames when
// the first scene fails to load. With diverged null, no check hashes are computed.
RunResult replayRecord(const Options& o, const Record& record, const WorldSetup& setup,
                       std::optional<Record::Check>* diverged) {
    if (diverged) diverged->reset();
    // Only display and asset settings are taken over from the command line; seed, input and length
    // come from the record.
    Options ro;
    ro.window = o.window;
    ro.headless = !o.window;
    ro.assetDir = o.assetDir;
    ro.screenshot = o.screenshot;
    ro.debugPhysics = o.debugPhysics;
    // A frame limit the recording never reaches: the record decides the length.
    ro.frames = std::numeric_limits<long>::max();
    vx::WorldOptions wo = worldOptions(ro, record.seed, !o.window);
    wo.writePrefs = false;
    wo.prefsDir = noStore();
    vx::World world(wo);
    RunResult r;
    auto& render = world.service<vx::RenderService>();
    attachDebugOverlay(world);
    render.debugOverlayEnabled = o.debugPhysics;
    std::unique_ptr<vx::SdlInput> events;
    auto& input = world.service<vx::Input>();
    if (o.window) {
        vx::WindowSettings ws;
        ws.title = "Vorlix replay";
        ws.width = record.screenWidth;
        ws.height = record.screenHeight;
        if (!render.openWindow(ws)) return r;
        events = std::make_unique<vx::SdlInput>(input, render);
    } else {
        render.setVirtualScreenSize(record.screenWidth, record.screenHeight);
    }
    vx::Prefs& store = world.service<vx::PrefsService>().store();
    // The store must hold exactly the recorded keys before setup and the first scene can read it,
    // since the recorder saved it at that same stage.
    store.deleteAll();
    for (const auto& [key, value] : record.prefs) {
        if (const int* i = std::get_if<int>(&value)) store.setInt(key, *i);
        else if (const float* f = std::get_if<float>(&value)) store.setFloat(key, *f);
        else store.setString(key, std::get<std::string>(value));
    }
    if (setup) setup(world);
    RecordPlayer player(record, world);
    // The player lives on this stack frame, so each return below detaches it first.
    input.setTap(&player);
    if (!loadFirstScene(world, record.scene, r.scene)) {
        r.stateHash = stateHash(world);
        input.setTap(nullptr);
        return r;
    }
    MatchRun match(ro, world);
    // In a window the replay keeps to the recorded pace.
    const auto start = std::chrono::steady_clock::now();
    double recorded = 0;
    std::size_t check = 0;
    while (!player.done()) {
        if (events && !events->pump()) break;
        // Has to run before world.frame, which samples input for the entry chosen here.
        float dt = player.nextFrameDelta();
        world.frame(dt);
        ++r.frames;
        afterFrame(world);
        match.frameDone(r.frames, !o.window);
        recorded += dt;
        while (check < record.checks.size() && record.checks[check].frame < r.frames) ++check;
        if (check < record.checks.size() && record.checks[check].frame == r.frames) {
            // The check for frame 60 is compared when r.frames reaches 60, matching the recorder's
            // hash taken with 60 frames written. Only the first mismatch is kept, and after it no
            // further hashes are computed here.
            if (diverged && !*diverged && stateHash(world) != record.checks[check].hash) *diverged = record.checks[check];
            ++check;
        }
        if (events) {
            // The due time is measured from the start, not from the previous frame, so one slow
            // frame does not delay the rest: with steps of 0.02, frame 100 is due 2 seconds in.
            auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(recorded));
            std::this_thread::sleep_until(due);
        }
    }
    finishRun(ro, world, match, r);
    r.stateHash = stateHash(world);
    input.setTap(nullptr);
    return r;
}

int runReplay(const Options& o) {
    std::string error;
    const int errorsBefore = vx::log::errorCount();
    auto record = readRecord(o.replay, error);
    if (!record) {
        vx::log::error(error);
        return 1;
    }
    if (record->build != buildIdentity()) {
        // The 2 points at the record's second line, where the build is written.
        std::string msg = o.replay + ":2: recorded by build \"" + record->build + "\"; this is \"" + buildIdentity() + "\"";
        if (!o.replayAnyway) {
            vx::log::error(msg + " (--replay-anyway plays it all the same)");
            return 1;
        }
        vx::log::warning(msg + "; playing it anyway");
    }
    std::optional<Record::Check> diverged;
    RunResult r = replayRecord(o, *record, {}, &diverged);
    if (r.match.isMatch())
        std::printf("run scene=%s seed=%llu frames=%ld seconds=%.2f %s\n", r.scene.c_str(),
                    static_cast<unsigned long long>(record->seed), r.frames, r.seconds, r.match.summary().c_str());
    bool same = false;
    // Closing the window after 500 of 3600 frames counts as success, while zero frames is reported
    // as an error.
    if (r.frames < record->frameCount) {
        std::printf("replayed %s frames=%ld of %ld (stopped early)\n", o.replay.c_str(), r.frames, record->frameCount);
        same = r.frames > 0;  // the watcher closed the window: nothing to compare
        if (r.frames == 0 || !r.stateHash) vx::log::error(o.replay + ": the replay could not start");
    } else {
        same = r.stateHash && *r.stateHash == record->hash;
        std::printf("replayed %s frames=%ld hash=%s recorded=%s\n", o.replay.c_str(), r.frames,
                    r.stateHash ? hashText(*r.stateHash).c_str() : "none", hashText(record->hash).c_str());
        const std::string hashes = "(hash " + (r.stateHash ? hashText(*r.stateHash) : std::string("none")) +
                                   ", recorded " + hashText(record->hash) + ")";
        // A missed check fails the replay even if the final hashes agree. If frame 180 is named,
        // the check at 120 was met and the runs parted somewhere in between.
        if (diverged) {
            same = false;
            vx::log::error(o.replay + ":" + std::to_string(diverged->line) + ": the replay left the recording by frame " +
                           std::to_string(diverged->frame) + ", the first check it does not meet; at the end " + hashes);
        } else if (!same) {
            vx::log::error(o.replay + ": the replay ended in another state than the recording " + hashes);
        }
    }
    std::fflush(stdout);
    // Errors logged during the replay also give 1, so a record of a failed run that logs its error
    // again does not return 0 even with equal hashes.
    return same && vx::log::errorCount() == errorsBefore ? 0 : 1;
}

}  // namespace app
