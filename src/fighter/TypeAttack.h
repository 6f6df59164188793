// The kind of attack an attacking object deals (fists, feet, weapons,
// bullets, hazards). Its name is shown verbatim in the floating hit text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"

enum class TYPE_ATTACK : std::int32_t {
    KICK = 0,
    PUNCH = 1,
    STICK = 2,
    SWORD = 3,
    DAGGER = 4,
    BATON = 5,
    GLOVES = 6,
    NUNCHAKU = 7,
    SPIKES = 8,
    PISTOL = 9,
    BULLET = 10,
    MAC10 = 11,
    AXE = 12,
    BUTT = 13,
    CRATE = 14,
};

// The name of a kind ("PUNCH"); the number in decimal for a value outside the list.
std::string typeAttackName(TYPE_ATTACK kind);

class TypeAttack : public vx::Component {
public:
    TYPE_ATTACK typeAttack = TYPE_ATTACK::KICK;
};
