// The home panel's continue button: it starts the last level started
// ("MODE_CONTINUE", "LEVEL_CONTINUE"; the in-match GUI writes them when a
// level starts). The label shows the mode's title, a line break and the
// level number, or "< Unavailable >" when nothing was played yet (or the
// saved level is no scene of the build list, as an arena's is); then the
// button `cont` is hidden and the neighbour `t` moves to the midpoint between
// itself and it (the home buttons close up).
//
// First activation: becomes me(world) and reads the keys. A click, only when
// there is a level to continue: the home panel hidden, the fade to dark over
// 0.5 s and the level started at once through StartManager.loadlevelDelay.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/scene_singleton.h"

namespace vx {
class Text;
}

class ContinueScript : public vx::Component, public vx::SceneSingleton<ContinueScript> {
public:
    static ContinueScript* me(vx::World& world) { return Instance(world); }

    vx::Ref<vx::Text> txtInfo;
    std::string modeName;
    int levelName = 0;
    // There is a level to continue (a saved mode whose level scene exists).
    bool continueLevel = false;
    vx::Ref<vx::GameObject> cont;
    vx::Ref<vx::GameObject> t;

    void OnClickContinue();

    void onStart() override;
};
