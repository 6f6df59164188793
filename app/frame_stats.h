// Frame-time figures for --stats: for every frame, the real time of the
// simulation (the whole frame but its render phase) and of the draw (the
// render phase: drawing and presenting), reported as percentiles.
#pragma once

#include <string>
#include <vector>

namespace app {

class WireReader;
class WireWriter;

class FrameTimes {
public:
    void add(double simSeconds, double drawSeconds);
    void merge(const FrameTimes& other);
    bool empty() const { return sim_.empty(); }
    std::size_t frames() const { return sim_.size(); }

    // "frames=600 sim_ms p50=0.412 p99=1.203 max=3.050 draw_ms p50=2.100
    //  p99=2.800 max=4.000 frame_ms p50=2.530 p99=3.900 over_2x_p50=0" (the
    //  draw part says "draw_ms none" when no frame was drawn; frame_ms is
    //  the whole frame, and over_2x_p50 counts the frames longer than twice
    //  its median: the hitches a player sees).
    std::string summary() const;

    // The p-th percentile (0..100) by the nearest-rank method; 0 when empty.
    static double percentile(std::vector<double> values, double p);

    // Frames whose whole time exceeds twice the median whole frame.
    std::size_t hitches() const;

    // As a batch's worker process sends them back.
    void write(WireWriter& out) const;
    void read(WireReader& in);

private:
    std::vector<double> sim_, draw_;
    bool drawn_ = false;
};

}  // namespace app
