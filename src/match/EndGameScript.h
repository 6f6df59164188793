// The end-of-match panel: one body for both results, with the win or the
// lose title and, after a win, the next-level button. The GUI controller
// switches the panel on at scene start so this runs its set-up, and it hides
// itself at once; the controller shows it again at the end of the match.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

class EndGameScript : public vx::Component {
public:
    vx::Ref<vx::GameObject> titleLose;
    vx::Ref<vx::GameObject> titleWin;
    vx::Ref<vx::GameObject> btnNextLevel;
    // The panel's body, shown for both results.
    vx::Ref<vx::GameObject> endgameNormal;
    // The coin balance when the scene started (its set-up), from which the
    // panel's coin line counts what the match paid.
    int coinsAtStart = 0;

    // Hides the HUD's play group and pause button; shows the win title, the
    // next button and the body.
    void onWin();
    // Hides the HUD's play group and pause button; shows the body and the
    // lose title, hides the win title and the next button. The argument has
    // no effect.
    void _onLose(bool endlessMode);

    void onStart() override;
};
