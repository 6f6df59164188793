// The floating hit texts ("HEAD PUNCH", red when an enemy was hit, green
// when the player was). One per match scene, reached through
// Instance(world), which is set when it first becomes active; its text pool
// (TextPool.h) is built then.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene_singleton.h"
#include "platform/data/prefab.h"

class SkillTextManager : public vx::Component, public vx::SceneSingleton<SkillTextManager> {
public:
    // The text template (scene data), with a TitleSkillEffect on its root.
    vx::Prefab pref;
    // The pool, maxNum long.
    std::vector<vx::Ref<vx::GameObject>> Gos;
    // Pool size (scene data).
    int maxNum = 0;

    // Shows `text` in `color` at `pos`, stacked below texts still showing.
    // Virtual so that a stand-in can take the requests (the fighter tests record them).
    virtual void playEffect(vx::Vec3 pos, const std::string& text, vx::Color color);

    void onStart() override;
};
