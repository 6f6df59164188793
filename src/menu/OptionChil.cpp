/*
 * Keeps one stored on/off setting, its two indicator objects and the audio mixer in step. A click
 * flips _status, updates the indicators and then calls UpToPref, which saves and notifies the
 * mixer. The start only reads and shows the value, without writing it back.
 */
#include "menu/OptionChil.h"

#include "match/MusicAndSoundMan.h"
#include "menu/StartManager.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/widgets.h"
#include "state/keys.h"

void OptionChil::onStart() {
    _status = world().service<vx::PrefsService>().store().getInt(key) == 1;
    changeStatus(_status);
    for (const vx::Ref<vx::Button>& r : bttn)
        if (vx::Button* b = r.get()) b->onClick.addListener([this] { OnClickButton(); });
}

void OptionChil::changeStatus(bool status) {
    if (vx::GameObject* on = go_On.get()) on->setActive(status);
    if (vx::GameObject* off = go_Off.get()) off->setActive(!status);
}

void OptionChil::OnClickButton() {
    _status = !_status;
    // Only the sound key touches this flag, which belongs to the world and not to this switch.
    if (key == keys::pref::Sound) StartManager::allow_sound(world()) = _status;
    changeStatus(_status);
    UpToPref();
}

void OptionChil::UpToPref() {
    vx::World& w = world();
    vx::Prefs& store = w.service<vx::PrefsService>().store();
    store.setInt(key, _status ? 1 : 0);
    store.save();
    // changeInfo is passed no value, so the store is written before the call.
    if (MusicAndSoundMan* mixer = MusicAndSoundMan::Instance(w)) mixer->changeInfo();
}

VX_COMPONENT(OptionChil) {
    t.field("key", &OptionChil::key);
    t.field("bttn", &OptionChil::bttn);
    t.field("go_On", &OptionChil::go_On);
    t.field("go_Off", &OptionChil::go_Off);
}
