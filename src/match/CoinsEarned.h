// The end panel's coin line: "+N", the coins this match has paid so far
// (kills, the mode's reward, star coins, a coins video watched on the panel).
// The balance it counts from is the one the end panel (EndGameScript, a
// parent) took when the scene started, or the balance at its own creation
// without one; the text follows every change of the balance while the label
// is enabled.
// Coins spent meanwhile do not count against the earnings (it never shows a
// negative number).
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace vx {
class Text;
}

class CoinsEarned : public vx::Component {
public:
    // The text label on this object (taken at creation).
    vx::Ref<vx::Text> txt;
    // The coin balance when the match started.
    int coinsAtStart = 0;
    // The highest balance seen since (so spending does not lower the line).
    int coinsBest = 0;

    // Coins earned since the scene started.
    int earned() const { return coinsBest - coinsAtStart; }
    void refresh();

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
};
