// A real fight for the benchmarks: the Brawl arena (the player against three
// enemies) started as a player starts it, by a click on the mission panel's
// start button, then the countdown; the fighters are unkillable so the fight
// lasts as long as a benchmark runs, and the player is steered at the nearest
// enemy through the joystick axes, as the autoplay bot would.
//
// startFight() checks what the benchmark must measure and says what is
// wrong otherwise: the panel gone, the match state "playing", time running,
// and the fighters moving.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fighter/HealthScript.h"
#include "match/PanelMission.h"
#include "state/ScreenState.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace benchfight {

// A world that leaves the preference store on disk alone.
inline vx::WorldOptions options() {
    vx::WorldOptions o;
    o.writePrefs = false;
    return o;
}

inline void steerPlayer(vx::World& w) {
    vx::GameObject* player = w.findWithTag("Player");
    if (!player) return;
    const vx::Vec3 p = player->transform().position();
    vx::Vec3 best{};
    float bestDist = std::numeric_limits<float>::infinity();
    for (vx::GameObject* e : w.findAllWithTag("Enemy")) {
        const vx::Vec3 d = e->transform().position() - p;
        if (d.length() < bestDist) bestDist = d.length(), best = d;
    }
    if (!(bestDist < std::numeric_limits<float>::infinity()) || bestDist < 1e-4f) return;
    auto& input = w.service<vx::Input>();
    input.setScriptedAxis("Horizontal", best.x / bestDist);
    input.setScriptedAxis("Vertical", best.y / bestDist);
}

inline bool shown(vx::Component* c) { return c && c->gameObject().activeInHierarchy(); }

// The mission panel's start button while it is on screen.
inline vx::Button* startButton(vx::World& w) {
    for (vx::Button* b : w.findObjectsOfType<vx::Button>()) {
        if (!shown(b) || !b->isInteractable()) continue;
        for (const vx::UiBinding& binding : b->onClick.bindings)
            if (binding.method == "PanelMission.clickStart") return b;
    }
    return nullptr;
}

// Sum of the distances the fighters' roots' first children (their bodies)
// cover over `frames` frames of the fight.
inline double fightersTravel(vx::World& w, int frames) {
    auto positions = [&] {
        std::vector<vx::Vec3> out;
        for (const char* tag : {"Player", "Enemy"})
            for (vx::GameObject* f : w.findAllWithTag(tag)) out.push_back(f->transform().position());
        return out;
    };
    std::vector<vx::Vec3> before = positions();
    double travel = 0;
    for (int i = 0; i < frames; ++i) {
        steerPlayer(w);
        w.frame(1 / 60.0f);
        std::vector<vx::Vec3> after = positions();
        for (std::size_t k = 0; k < std::min(before.size(), after.size()); ++k)
            travel += vx::Vec3::distance(before[k], after[k]);
        before = std::move(after);
    }
    return travel;
}

// Loads the brawl, presses start and plays into the fight. Empty when the
// fight runs; otherwise what is wrong.
inline std::string startFight(vx::World& w) {
    w.service<vx::PrefsService>().store().setInt("NEVERSHOWAGAIN", 1);  // no tutorial
    if (!vx::loadSceneNow(w, "Brawl")) return "the brawl did not load";
    for (HealthScript* h : w.findObjectsOfType<HealthScript>()) h->health = 1 << 30;
    // The panel takes clicks once the fade-in has dropped its blocker: click
    // its start every half second until the match leaves the panel.
    int frame = 0;
    for (; frame < 600 && screen::state(w) == GameState::game_board; ++frame) {
        if (frame % 30 == 29)
            if (vx::Button* b = startButton(w)) {
                vx::Vec2 corners[4];
                b->gameObject().getComponent<vx::RectTransform>()->worldCorners(corners);
                w.service<vx::Input>().pushClick((corners[0] + corners[2]) * 0.5f);
            }
        w.frame(1 / 60.0f);
    }
    if (screen::state(w) == GameState::game_board) return "the start button never took";
    // The countdown (4 s of real time) runs into the fight.
    for (int i = 0; i < 600 && (screen::state(w) != GameState::game_play || w.time().timeScale() <= 0); ++i) {
        steerPlayer(w);
        w.frame(1 / 60.0f);
    }
    if (screen::state(w) != GameState::game_play) return "the match never reached play";
    if (w.time().timeScale() <= 0) return "time stands still in the fight";
    for (PanelMission* p : w.findObjectsOfType<PanelMission>())
        if (shown(p)) return "the mission panel is still up";
    if (startButton(w)) return "the start button is still up";
    const double travel = fightersTravel(w, 120);
    if (travel < 2.0) return "the fighters stand still (" + std::to_string(travel) + " units in 2 s)";
    return {};
}

}  // namespace benchfight
