/*
 * Turns a running game into a text record and hands back the final state hash. For each frame step
 * stores the time step first, then sample compares the frame's input with what was last written
 * and passes on only the differences. RunRecording wraps this for the command line: it picks a
 * file or a memory buffer as the stream, and its finish closes the record and decides whether a
 * buffered one reaches the disk.
 */
#include "app/record_run.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/state_hash.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_service.h"

namespace app {

namespace {

std::pair<int, int> screenOf(vx::World& world) {
    auto* render = world.findService<vx::RenderService>();
    if (!render) return {vx::RenderService::kDefaultWidth, vx::RenderService::kDefaultHeight};
    return {render->screenWidth(), render->screenHeight()};
}

}  // namespace

RunRecorder::RunRecorder(vx::World& world, std::ostream& out, const std::string& scene, bool autoplay)
    : world_(world), writer_(out) {
    Record header;
    header.build = buildIdentity();
    header.scene = scene;
    header.seed = world.options().seed;
    header.autoplay = autoplay;
    screen_ = screenOf(world);
    header.screenWidth = screen_.first;
    header.screenHeight = screen_.second;
    header.prefs = world.service<vx::PrefsService>().store().values();
    writer_.header(header);
    world.service<vx::Input>().setTap(this);
}

// Another tap may have been set since, so the pointer is cleared only while it still names this
// recorder. The world must outlive the recorder.
RunRecorder::~RunRecorder() {
    if (auto* input = world_.findService<vx::Input>(); input && input->tap() == this) input->setTap(nullptr);
}

float RunRecorder::step(float dt) {
    dt_ = dt;
    // A check is written as the next frame begins: with 60 frames written, the step of frame 61
    // writes the hash for 60. A run that stops at exactly 60 gets no check there, only the end
    // line. lastCheck_ prevents a second line if step is called twice at the same count.
    if (writer_.frames() > 0 && writer_.frames() % kCheckFrames == 0 && writer_.frames() != lastCheck_) {
        lastCheck_ = writer_.frames();
        writer_.check(stateHash(world_));
    }
    return dt;
}

void RunRecorder::sample(vx::InputFrame& frame) {
    RecordFrame f;
    // Bits are compared, not values, so a switch from 0 to -0 is recorded and an unchanged NaN is
    // not. The first frame always carries its step because lastDt_ is still empty.
    if (!lastDt_ || std::bit_cast<std::uint32_t>(*lastDt_) != std::bit_cast<std::uint32_t>(dt_)) f.dt = lastDt_ = dt_;
    if (std::pair<int, int> s = screenOf(world_); s != screen_) f.screen = screen_ = s;
    // Scripted axes: the ones that changed since the last sample.
    for (const auto& [name, value] : frame.scripted) {
        auto it = scripted_.find(name);
        if (it == scripted_.end() || std::bit_cast<std::uint32_t>(it->second) != std::bit_cast<std::uint32_t>(value))
            f.scripted.emplace_back(name, value);
    }
    // An axis that was set last time but is missing now was cleared. It is reported once, since
    // scripted_ is rebuilt from this frame just below.
    for (const auto& entry : scripted_) {
        const std::string& name = entry.first;  // a named copy: lambdas cannot capture structured bindings in clang 14
        bool still = std::any_of(frame.scripted.begin(), frame.scripted.end(),
                                 [&](const auto& p) { return p.first == name; });
        if (!still) f.scripted.emplace_back(name, std::nullopt);
    }
    scripted_.clear();
    for (const auto& [name, value] : frame.scripted) scripted_[name] = value;
    f.events = frame.events;
    writer_.frame(f);
}

std::uint64_t RunRecorder::finish() {
    if (!hash_) {
        hash_ = stateHash(world_);
        writer_.end(*hash_);
        if (auto* input = world_.findService<vx::Input>(); input && input->tap() == this) input->setTap(nullptr);
    }
    return *hash_;
}

RunRecording::RunRecording(const Options& o, vx::World& world, const std::string& scene, std::uint64_t seed)
    : options_(o), seed_(seed), errorsBefore_(vx::log::threadErrorCount()) {
    if (o.record.empty() && o.keepFailed.empty()) return;
    scene_ = scene.empty() && !world.buildList().empty() ? world.buildList().front() : scene;
    if (!o.record.empty()) {
        auto file = std::make_unique<std::ofstream>(o.record, std::ios::binary | std::ios::trunc);
        if (!*file) {
            vx::log::error("cannot write the record " + o.record);
            ok_ = false;
            return;
        }
        out_ = std::move(file);
    } else {
        out_ = std::make_unique<std::ostringstream>();
    }
    recorder_ = std::make_unique<RunRecorder>(world, *out_, scene_, o.autoplay);
}

RunRecording::~RunRecording() {
    if (!finished_) {
        RunResult ignored;
        finish(ignored);
    }
}

std::string RunRecording::keptPath(const std::string& dir) const {
    // The scene name comes from data: only plain characters reach the file name.
    std::string name = scene_.empty() ? "scene" : scene_;
    for (char& c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) c = '_';
    // Scene "Boss Room/2" with seed 7 gives "Boss_Room_2-seed7.vxrec" inside dir.
    return (std::filesystem::path(dir) / (name + "-seed" + std::to_string(seed_) + ".vxrec")).string();
}

void RunRecording::finish(RunResult& r) {
    if (finished_ || !recorder_) return;
    finished_ = true;
    // Comes first because the end line has to be in the stream before it is flushed or copied out.
    r.stateHash = recorder_->finish();
    // Counted before the writes below, so a failure to store the record is not added to the run's
    // own errors.
    r.errors = vx::log::threadErrorCount() - errorsBefore_ + otherErrors_;
    if (!options_.record.empty()) {
        out_->flush();
        if (!*out_) vx::log::error("could not write the record " + options_.record);
        else r.recordFile = options_.record;
        return;
    }
    if (r.errors == 0) return;
    const std::string path = keptPath(options_.keepFailed);
    std::error_code ec;
    std::filesystem::create_directories(options_.keepFailed, ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // The cast holds because the constructor makes a string stream whenever no record file was
    // asked for.
    file << static_cast<std::ostringstream&>(*out_).str();
    file.flush();
    if (!file) {
        vx::log::error("could not keep the record of the failed run in " + path);
        return;
    }
    r.recordFile = path;
    r.kept = true;
}

std::string recordingLine(const RunResult& r) {
    if (r.recordFile.empty() || !r.stateHash) return "";
    std::string line = (r.kept ? "kept " : "recorded ") + r.recordFile + " frames=" + std::to_string(r.frames) +
                       " hash=" + hashText(*r.stateHash);
    if (r.kept) line += " errors=" + std::to_string(r.errors);
    return line;
}

}  // namespace app
