/*
 * Puts the game into the home state, fills in missing sound switches and settles which level the
 * play button opens. onStart runs choose, which checks the saved mode and level against the mode
 * catalogue and leaves a usable pair in mode_ and level_. clickPlay works from that pair and does
 * not read the saved choice again, so it opens what the label names.
 */
#include "menu/TitleScreen.h"

#include "menu/StartManager.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"
#include "state/LevelStart.h"
#include "state/RAMMode.h"
#include "state/SelectModeManager.h"
#include "state/keys.h"

void TitleScreen::onStart() {
    StartManager::gameState(world()) = GameState::home;
    // Music and sound are on for a new player (the stored switches read as
    // off while absent); a stored choice stays as it is.
    vx::Prefs& store = world().service<vx::PrefsService>().store();
    for (std::string_view key : {keys::pref::Music, keys::pref::Sound})
        if (!store.hasKey(key)) store.setInt(key, 1);
    choose();
}

void TitleScreen::choose() {
    // Must come before MODEINFOS is searched: with an empty list no saved mode could match.
    SelectModeManager::ensureCatalogue(world());
    const RAMMode& ram = RAMMode::of(world());
    vx::Prefs& store = world().service<vx::PrefsService>().store();
    mode_ = store.getString(keys::pref::ModeContinue, "");
    level_ = store.getInt(keys::pref::LevelContinue, 1);
    const MODEINFO* info = nullptr;
    for (const MODEINFO& m : ram.MODEINFOS)
        if (m.keyMode == mode_) info = &m;
    // Both values are replaced together: a saved level 25 in a mode with maxLevel 20 opens level 1
    // of the first mode, not of the saved one.
    if (!info || level_ < 1 || level_ > info->maxLevel) {
        info = ram.MODEINFOS.empty() ? nullptr : &ram.MODEINFOS.front();
        mode_ = info ? info->keyMode : std::string(keys::mode::Classic);
        level_ = 1;
    }
    if (vx::Text* t = txtLevel.get())
        t->text = (info ? info->nameUI : mode_) + " - level " + std::to_string(level_);
}

void TitleScreen::clickPlay() {
    vx::World& w = world();
    // When select refuses, nothing is stored and the title screen stays.
    if (!levelstart::select(w, mode_, level_)) return;
    // The level played is playable from now on (a new installation's first one).
    vx::Prefs& store = w.service<vx::PrefsService>().store();
    const std::string key = keys::pref::level(mode_, level_);
    // An absent entry reads as Locked, so it is unlocked too; any other stored state is kept.
    if (store.getInt(key, keys::levelstate::Locked) == keys::levelstate::Locked) {
        store.setInt(key, keys::levelstate::Unlocked);
        store.save();
    }
    w.loadScene(keys::scene::level(mode_, level_));
}

VX_COMPONENT(TitleScreen) { t.field("txtLevel", &TitleScreen::txtLevel); }
VX_UI_METHOD(TitleScreen, clickPlay);
