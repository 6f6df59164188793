// A fighter's tuning record: colours, side, physics layer, flash time and
// automatic attack. Read by the body-part hit handlers and the health.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

class SetupScript : public vx::Component {
public:
    // Normal tint of the body sprites.
    vx::Color colorNormal = vx::Color::white();
    // First tint of a hit flash; also the damage-overlay tint.
    vx::Color colorHit = vx::Color::white();
    // Second tint of a hit flash.
    vx::Color coloHitA = vx::Color::white();
    // Side: "Player" for the player's side, anything else for the enemies';
    // also the prefix of the attacking parts' tags.
    std::string nameLayer_body;
    // Duration unit of the hit flash, seconds.
    float timedelay = 0;
    // Physics layer name of the fighter's parts.
    std::string fix_nameOfLayer;
    // Attacking parts swing on their own inside opposing trigger zones.
    bool autoAttack = false;
    // Percentage chance of an automatic attack; 100 means always.
    float ratioAttack = 100;
};
