/*
 * Splits the measured time of a frame into simulation and draw, and keeps the two as parallel
 * lists with one entry per frame in each. recordFrameTime feeds them during a run, merge and the
 * wire pair bring runs together, and summary ranks them into percentiles. Times are held in
 * seconds and become milliseconds in the printed text.
 */
#include "app/frame_stats.h"

#include "app/loops.h"
#include "app/wire.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/world.h"
#include "platform/render/render_service.h"

namespace app {

void recordFrameTime(const Options& o, vx::World& world, std::chrono::steady_clock::time_point start, RunResult& r) {
    if (!o.stats) return;
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto* render = world.findService<vx::RenderService>();
    const double draw = render ? render->lastRenderSeconds() : 0;
    // Total and draw come from separate measurements, so their difference is clamped at zero.
    r.frameTimes.add(std::max(0.0, total - draw), draw);
}

void FrameTimes::add(double simSeconds, double drawSeconds) {
    sim_.push_back(simSeconds);
    draw_.push_back(drawSeconds);
    drawn_ = drawn_ || drawSeconds > 0;
}

void FrameTimes::merge(const FrameTimes& other) {
    sim_.insert(sim_.end(), other.sim_.begin(), other.sim_.end());
    draw_.insert(draw_.end(), other.draw_.begin(), other.draw_.end());
    drawn_ = drawn_ || other.drawn_;
}

void FrameTimes::write(WireWriter& out) const {
    out.put(sim_);
    out.put(draw_);
    out.put(drawn_);
}

void FrameTimes::read(WireReader& in) {
    in.get(sim_);
    in.get(draw_);
    in.get(drawn_);
    // hitches and summary index draw_ by the size of sim_, so lists of unequal length are dropped
    // whole.
    if (sim_.size() != draw_.size()) *this = FrameTimes{};
}

double FrameTimes::percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(p / 100.0 * double(values.size()));
    // With four values, p 50 gives rank 2 and index 1, the lower middle one; p 0 gives rank 0,
    // which is held to index 0.
    const std::size_t index = rank < 1 ? 0 : std::min(values.size(), std::size_t(rank)) - 1;
    return values[index];
}

std::size_t FrameTimes::hitches() const {
    std::vector<double> whole(sim_.size());
    for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = sim_[i] + draw_[i];
    // Whole times of 10, 10, 10 and 25 ms have a median of 10, so the limit is 20 and one frame
    // counts.
    const double limit = 2 * percentile(whole, 50);
    return std::size_t(std::count_if(whole.begin(), whole.end(), [&](double t) { return t > limit; }));
}

std::string FrameTimes::summary() const {
    auto part = [](const char* name, const std::vector<double>& v) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%s p50=%.3f p99=%.3f max=%.3f", name, percentile(v, 50) * 1e3,
                      percentile(v, 99) * 1e3, percentile(v, 100) * 1e3);
        return std::string(buf);
    };
    std::string s = "frames=" + std::to_string(sim_.size()) + " " + part("sim_ms", sim_) + " ";
    s += drawn_ ? part("draw_ms", draw_) : std::string("draw_ms none");
    std::vector<double> whole(sim_.size());
    for (std::size_t i = 0; i < whole.size(); ++i) whole[i] = sim_[i] + draw_[i];
    s += " " + part("frame_ms", whole) + " over_2x_p50=" + std::to_string(hitches());
    return s;
}

}  // namespace app
