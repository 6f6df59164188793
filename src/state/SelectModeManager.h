// The story-mode catalogue as scene data: the menu's mode screen carries one
// (with the mode buttons of the menu work), and the template "Catalogue"
// (assets/resources/Catalogue.json) holds the same catalogue on its own, so
// a level scene started directly, without the menu, registers it through
// ensureCatalogue.
//
// When created it becomes Instance(world) unless a live one is registered.
// When it first becomes active it registers its catalogue: each entry but
// the last gets keyNext = the following entry's keyMode (catalogue order is
// unlock order), then RAMMode::CreateClould stores it for the whole world,
// where the next-level and next-mode flows look it up after this scene is
// gone. On the menu it then sets up mode button i from entry i
// (ModeCard::_SETUP: the menu's ButtonMode reads the mode's stars and lock)
// and stores the sum of the buttons' stars as the star total.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_singleton.h"
#include "state/MODEINFO.h"

// A mode's card on the menu's mode list (the menu's ButtonMode): set up from
// its catalogue entry, it then tells the stars it shows.
class ModeCard : public vx::Component {
public:
    virtual void _SETUP(const MODEINFO& TEMP) = 0;
    // The stars earned in the mode, as the last _SETUP counted them.
    virtual int starsEarned() const = 0;
};

class SelectModeManager : public vx::Component, public vx::SceneSingleton<SelectModeManager> {
public:
    // The template path of the catalogue (under assets/resources/).
    static constexpr std::string_view kCatalogue = "Catalogue";

    // The catalogue, in order (entry i belongs to mode button i on the menu).
    std::vector<MODEINFO> modeINFO;
    // The menu's mode buttons (none in the catalogue template).
    std::vector<vx::Ref<ModeCard>> bttnMode;

    // The entry whose keyMode equals `key`, or a blank entry (empty strings,
    // zero numbers, no picture) when none has it.
    MODEINFO GetInfoMode(std::string_view key) const;
    // GetInfoMode(key).keyNext.
    std::string GetKeyNextMode(std::string_view key) const;

    // Chains keyNext through the catalogue and registers it with RAMMode.
    // Runs when the component first becomes active; callable earlier.
    void registerCatalogue();

    // Makes sure `world` has a catalogue registered and a live manager: when
    // none is registered as Instance, instantiates the "Catalogue" template
    // into the current scene. Either way the manager's catalogue is registered
    // at once. Returns the manager (null only when the template is missing).
    // The in-match flow calls it when a level starts, so a level loaded
    // directly (`--scene Classic_2`) has next-level and next-mode data.
    static SelectModeManager* ensureCatalogue(vx::World& world);

    void onCreate() override;
    void onStart() override;
};
