// The menu's level list of one mode: a title and the level buttons in level
// order (15 in the shipped list). When created it becomes Instance(world).
//
// _setInfo(entry): key, maxLevel and nameUI from the catalogue entry; every
// level button i (0-based) is set up for level i + 1 of the mode and shown
// only while i < maxLevel (the hidden ones are set up too); the title shows
// the mode's name.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_singleton.h"
#include "state/MODEINFO.h"

namespace vx {
class Text;
}
class ButtonLevel;

class LevelManager : public vx::Component, public vx::SceneSingleton<LevelManager> {
public:
    std::string key;
    std::vector<vx::Ref<ButtonLevel>> btnLevels;
    vx::Ref<vx::Text> Title;
    std::string nameUI;
    int maxLevel = 0;

    void _setInfo(const MODEINFO& TEMP);

    void onCreate() override;
};
