// Floating hit texts. Entry point for the effects work: the instance slot and
// the text request the fighters make; the text pool is filled in by the
// effects work (no-op until then).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/scene_singleton.h"
#include "platform/core/math.h"

class SkillTextManager : public vx::Component, public vx::SceneSingleton<SkillTextManager> {
public:
    // Virtual so that a stand-in can take the requests (the fighter tests record them).
    virtual void playEffect(vx::Vec3 pos, const std::string& text, vx::Color color);

    void onStart() override;
};
