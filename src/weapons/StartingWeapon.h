// A fighter that enters the fight armed: at start-up the weapon template is
// made at the chosen hand's grip point and that hand takes it, exactly as if
// it had picked it up from the floor (PickUpWeapon::take). From then on it is
// an ordinary held weapon: it can be knocked out of the hand, and the hand can
// take another once it is empty.
//
// On the fighter's root. Without a weapon set it does nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/data/prefab.h"
#include "platform/tasks/task.h"

class StickWeaponScript;

class StartingWeapon : public vx::Component {
public:
    // --- Scene settings ----------------------------------------------------
    // A weapon template ("Weapons/Sword").
    vx::Prefab weapon;
    // Which hand holds it (the right one by default).
    bool leftHand = false;

    // --- State -------------------------------------------------------------
    // The weapon made for the fighter (null once destroyed).
    vx::Ref<StickWeaponScript> made;
    // The hand took it.
    bool held = false;

    void onStart() override;

private:
    vx::Task arm();
};
