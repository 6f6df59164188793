// Small helpers the GUIManager files share (GUIManager.cpp: set-up, start
// and back key; GUIManager_End.cpp: end, pause and revive;
// GUIManager_Navigation.cpp: restart, level list, menu and next level).
#pragma once

#include <charconv>
#include <string>

#include "match/MusicManager.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs.h"

namespace gui_manager {

// A level number as RAMMode holds it ("12"); 0 when the text is no number.
inline int levelNumber(const std::string& text) {
    int n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

inline void setActive(const vx::Ref<vx::GameObject>& ref, bool active) {
    if (vx::GameObject* o = ref.get()) o->setActive(active);
}

inline vx::Prefs& prefs(vx::World& world) { return world.service<vx::PrefsService>().store(); }

inline void stopMusic(vx::World& world) {
    if (MusicManager* m = MusicManager::Instance(world)) m->stopMusic();
}

}  // namespace gui_manager
