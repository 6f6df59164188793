/*
 * Turns an attack kind into its display name through a table indexed by the enum value, and
 * registers the kinds and the component's field for scene data.
 */
#include "fighter/TypeAttack.h"

#include <array>

#include "platform/data/registry.h"

namespace {
// The order must follow the enum's values, since the value is the index.
constexpr std::array<const char*, 15> kNames = {"KICK",     "PUNCH",  "STICK",  "SWORD", "DAGGER",
                                                "BATON",    "GLOVES", "NUNCHAKU", "SPIKES", "PISTOL",
                                                "BULLET",   "MAC10",  "AXE",    "BUTT",     "CRATE"};
}

// 10 gives "BULLET"; 15 and -1 fall outside the table and give "15" and "-1".
std::string typeAttackName(TYPE_ATTACK kind) {
    auto i = static_cast<std::int32_t>(kind);
    if (i >= 0 && i < static_cast<std::int32_t>(kNames.size())) return kNames[static_cast<std::size_t>(i)];
    return std::to_string(i);
}

// A separate list from kNames: a new kind has to be added to both.
VX_ENUM(TYPE_ATTACK, {{"KICK", 0},
                      {"PUNCH", 1},
                      {"STICK", 2},
                      {"SWORD", 3},
                      {"DAGGER", 4},
                      {"BATON", 5},
                      {"GLOVES", 6},
                      {"NUNCHAKU", 7},
                      {"SPIKES", 8},
                      {"PISTOL", 9},
                      {"BULLET", 10},
                      {"MAC10", 11},
                      {"AXE", 12},
                      {"BUTT", 13},
                      {"CRATE", 14}});

VX_COMPONENT(TypeAttack) { t.field("typeAttack", &TypeAttack::typeAttack); }
