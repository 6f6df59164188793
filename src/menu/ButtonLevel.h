// One level button of the level list: the level number, up to three star
// images, and a blocking cover over a locked level.
//
// _LoadInfo(level, mode) reads the level state value "<mode><level>":
//   4 (unlocked, not won)  usable, no star shown;
//   0 (locked)             covered and not interactable, no star shown; in
//                          developer mode usable with all three stars shown;
//   1..3 (won)             usable, that many stars shown (levelCompleted).
// (The star images are switched on and off; the scene draws empty star
// slots under them.)
//
// Starting (OnClickButton, bound in the scene): the home panel hidden, the
// fade to dark over 0.5 s, the music stopped, RAMMode set (mode, level, next
// mode, replay = levelCompleted) and the game speed from "GAMESPEED"; the
// scene "<mode>_<level>" loads 0.5 s of real time later. A level whose scene
// is not in the build list (a mode whose levels are not made yet) opens the
// menu's coming-soon notice instead and starts nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

namespace vx {
class Text;
class Button;
class Image;
}  // namespace vx

class ButtonLevel : public vx::Component {
public:
    int currentLevel = 0;
    std::string key;
    // The star images, first to third.
    std::vector<vx::Ref<vx::Image>> sprStar;
    // The cover of a locked level.
    vx::Ref<vx::GameObject> panelBlock;
    vx::Ref<vx::Text> txtInfo;
    // This object's button (taken at creation).
    vx::Ref<vx::Button> btnLevel;
    bool levelCompleted = false;

    void _LoadInfo(int LEVEL, const std::string& keyT);
    // Stars shown, cover hidden and button interactable when `state`; the
    // opposite otherwise.
    void State_Stars(bool state);
    // Star image j is enabled exactly when index >= j + 1.
    void setColorStars(int index);
    void OnClickButton();

    void onCreate() override;

private:
    vx::Task loadAfterFade(std::string scene);
};
