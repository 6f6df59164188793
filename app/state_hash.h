// The state hash: one number that two runs share only when they end in the
// same state. A record stores it at its end; a replay computes it again.
//
// It covers, in this order: the clock (frame count, game time), the pose and
// velocity of every rigid body (in creation order, with its object's name),
// the health and damage of every fighter, the coin and star counters, and
// the match flags (win, lose). Values are hashed by their bits, so a change
// in the last digit of one body's angle changes the hash.
//
// New game state joins in stateHash() (state_hash.cpp), the one place that
// lists what counts.
#pragma once

#include <cstdint>
#include <string>

namespace vx {
class World;
}

namespace app {

std::uint64_t stateHash(vx::World& world);
// 16 hex digits.
std::string hashText(std::uint64_t hash);

}  // namespace app
