// The endless mode's score line on the end panel: "SCORE n" (the enemies
// the spawner brought in, one per kill, as the HUD counts them) and
// "BEST m", the best score kept in the store ("ENDLESS_BEST", raised when
// beaten). It works only in the endless mode: there it takes the place of
// the mission list (`missions` is hidden), elsewhere its label stays empty.
// It runs when the end panel shows (its enable).
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "state/keys.h"

namespace vx {
class Text;
}

class EndlessBest : public vx::Component {
public:
    // The store key of the best score.
    static constexpr const char* kKey = keys::pref::EndlessBest.data();

    // The mission list the score replaces in the endless mode.
    vx::Ref<vx::GameObject> missions;
    // The label on this object (taken at creation).
    vx::Ref<vx::Text> txt;

    void onCreate() override;
    void onEnable() override;
};
