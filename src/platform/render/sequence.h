// Process-wide creation counter for draw-order ties.
#pragma once

#include <cstdint>

namespace vx {

std::uint64_t nextDrawSequence();

}  // namespace vx
