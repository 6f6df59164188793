// Floating coin texts, in white. One per match scene, reached through
// Instance(world), which is set when it first becomes active; its text pool
// (TextPool.h) is built then. The text template carries an EffectTextCoin
// marker beside its TitleSkillEffect.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene_singleton.h"
#include "platform/data/prefab.h"

class TextCoinManager : public vx::Component, public vx::SceneSingleton<TextCoinManager> {
public:
    // The text template (scene data), with a TitleSkillEffect on its root.
    vx::Prefab pref;
    // The pool, maxNum long.
    std::vector<vx::Ref<vx::GameObject>> Gos;
    // Pool size (scene data).
    int maxNum = 0;

    // Shows `text` in white at `pos`, stacked below texts still showing.
    void playEffect(vx::Vec3 pos, const std::string& text);

    void onStart() override;
};

// Marks a coin text template; no behaviour.
class EffectTextCoin : public vx::Component {};
