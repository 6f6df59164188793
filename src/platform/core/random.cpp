#include "platform/core/random.h"

namespace vx {

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(engine_);
}

float Random::range(float lo, float hi) {
    if (hi <= lo) return lo;
    // 24 random bits mapped onto [lo, hi], both ends reachable.
    auto bits = static_cast<std::uint32_t>(engine_() >> 40);
    return lo + (hi - lo) * (static_cast<float>(bits) / 16777215.0f);
}

}  // namespace vx
