// One on/off switch of the options panel ("MUSIC", "SOUND" or "VIBRATION"):
// go_On shows while it is on, go_Off while it is off. A click on any of its
// buttons flips it, stores it at once (1 / 0, flushed) and has the mixer
// apply the switches again (MusicAndSoundMan::changeInfo: music and sound
// sources muted, BadLogic.isVibration). The sound switch also sets
// StartManager::allow_sound, so the tap sound follows at once.
//
// First activation: the stored value (on only when it is 1), the buttons'
// clicks registered.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace vx {
class Button;
}

class OptionChil : public vx::Component {
public:
    std::string key;
    std::vector<vx::Ref<vx::Button>> bttn;
    vx::Ref<vx::GameObject> go_On;
    vx::Ref<vx::GameObject> go_Off;
    bool _status = false;

    void OnClickButton();
    void changeStatus(bool status);
    // Stores _status under key, flushes and re-applies the switches.
    void UpToPref();

    void onStart() override;
};
