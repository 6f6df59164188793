// The fighter tests' scene: the rig of fighter_rig_json.h loaded into a world
// that reads the test asset folder, with accessors and a synthetic contact.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fighter/HealthScript.h"
#include "fighter/MovementScript.h"
#include "fighter/SwapColorOnHit.h"
#include "match/GUIManager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/physics/physics.h"
#include "state/BadLogic.h"
#include "fighter_rig_json.h"
#include "match_start.h"

namespace fightertest {

inline vx::WorldOptions options() {
    vx::WorldOptions o;
    o.assetDir = std::string(VORLIX_TEST_DIR) + "/fighter_assets";
    return o;
}

// A world with the fighter test assets and the given top-level objects.
struct Scene {
    vx::World world{options()};
    // `beforeLoad` runs on the new world before the scene loads. A scene with
    // a GUI controller starts its fight at once (startFight) unless `start`
    // is false: a fixture that adjusts the loaded scene first starts it itself.
    explicit Scene(std::vector<json> objects, const std::function<void(vx::World&)>& beforeLoad = {},
                   bool start = true) {
        if (beforeLoad) beforeLoad(world);
        json scene = {{"objects", objects}};
        const int errors = vx::log::errorCount();
        vx::loadSceneFromString(world, scene.dump(), "fighter fixture");
        EXPECT_EQ(vx::log::errorCount(), errors) << "the fixture scene logged errors";
        if (start) startFight(world);
    }
    vx::GameObject* obj(const std::string& path) const { return world.find(path); }
    SwapColorOnHit* part(const std::string& fighter, const std::string& name) const {
        vx::GameObject* o = world.find(fighter + "/" + name);
        return o ? o->getComponent<SwapColorOnHit>() : nullptr;
    }
    MovementScript* movement(const std::string& fighter) const {
        return world.find(fighter)->getComponent<MovementScript>();
    }
    HealthScript* health(const std::string& fighter) const { return world.find(fighter)->getComponent<HealthScript>(); }
    // Frames of one physics step each.
    void frames(int n) { world.advanceFrames(n, 0.02f); }
    void seconds(double s) { world.advanceSeconds(s, 0.02f); }
};

// A contact of `ours` with `other` at `point`, delivered as the physics
// service delivers it.
inline void touch(SwapColorOnHit& ours, vx::GameObject& other, vx::Vec2 point) {
    vx::Collision c;
    c.collider = other.getComponent<vx::Collider>();
    c.otherCollider = ours.gameObject().getComponent<vx::Collider>();
    c.gameObject = &other;
    c.rigidbody = other.getComponent<vx::RigidBody>();
    c.contacts.push_back({point, {0, 1}, 0});
    ours.onCollisionEnter(c);
}

}  // namespace fightertest
