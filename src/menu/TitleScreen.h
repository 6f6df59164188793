// The title screen (the scene "Start") until the menu scene replaces it:
// the game's name, the coin and star totals, and a play button that opens
// the level last started ("MODE_CONTINUE" / "LEVEL_CONTINUE"), or the first
// level of the first mode on a new installation. The label `txtLevel` names
// that level ("Classic - level 3"). A new player's music and sound
// switches are set on.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class Text;
}

class TitleScreen : public vx::Component {
public:
    vx::Ref<vx::Text> txtLevel;

    // Starts the level named above.
    void clickPlay();

    void onStart() override;

private:
    // The mode key and level number that play opens.
    std::string mode_;
    int level_ = 1;
    void choose();
};
