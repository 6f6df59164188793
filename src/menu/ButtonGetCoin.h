// One day button of the daily reward window: its title (which is also its
// preference key: 1 = claimed in the current cycle), its coin amount, and a
// cover shown while it is not today's.
//
// Claiming (onClickBtn, registered by _Start), only when not claimed yet and
// not covered (only today's button can be claimed; a covered button is also
// not interactable):
// the day's key = 1 and every other day's key = 0 (flushed), the coins added
// and the coin pop-up "+<amount>" shown, the button covered, and the window
// closed 1.5 s of real time later.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

namespace vx {
class Text;
class Button;
}  // namespace vx

class ButtonGetCoin : public vx::Component {
public:
    std::string day;
    // Coin amount as decimal text.
    std::string coin;
    vx::Ref<vx::Text> txtTitle;
    vx::Ref<vx::Text> txtCoin;
    vx::Ref<vx::Button> btn;
    vx::Ref<vx::GameObject> block;
    bool coinGeted = false;

    void _Start(const std::string& nameDay, int _coin);
    void _blockButton(bool state);
    // The cover is shown: this is not today's button.
    bool covered() const;
    // coinGeted <- (the day's key is 1).
    bool check__();
    void onClickBtn();

private:
    vx::Task closeLater();
};
