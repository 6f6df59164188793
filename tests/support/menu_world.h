// A world that opens the shipped menu scene "Start", with its preference
// store in a scratch folder (or a folder given, to play "the next run"), a
// date of the device's local clock, and pointer and back-key helpers that go
// through the input a player uses.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menu/StartManager.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "scratch.h"

namespace vxtest {

constexpr float kMenuFrame = 1.0f / 60.0f;

// A store as a returning player left it: "FirstTimePlayGame" 1 and the
// values given.
inline void seedStore(const std::filesystem::path& dir, std::initializer_list<std::pair<const char*, int>> ints,
                      std::initializer_list<std::pair<const char*, float>> floats = {}) {
    vx::Prefs p(dir);
    p.setInt("FirstTimePlayGame", 1);
    for (const auto& [key, value] : ints) p.setInt(key, value);
    for (const auto& [key, value] : floats) p.setFloat(key, value);
    EXPECT_TRUE(p.save());
}

// The shipped assets under another build list: a scratch folder of links to
// every asset entry but build.json, and a build list of the shipped scenes
// with `add` added (where missing) and the scenes starting with `dropPrefix`
// left out (the menu offers what the build list holds).
struct AssetsWithBuildList {
    ScratchDir dir{"assets"};
    AssetsWithBuildList(const std::vector<std::string>& add, const std::string& dropPrefix) {
        const std::filesystem::path shipped = VORLIX_ASSET_DIR;
        for (const auto& entry : std::filesystem::directory_iterator(shipped))
            if (entry.path().filename() != "build.json")
                std::filesystem::create_symlink(entry.path(), dir.path / entry.path().filename());
        vx::World probe([&] {
            vx::WorldOptions o;
            o.assetDir = shipped;
            return o;
        }());
        std::string list = "{\"scenes\": [";
        bool first = true;
        auto put = [&](const std::string& name) {
            list += (first ? "\"" : ", \"") + name + "\"";
            first = false;
        };
        for (const std::string& name : probe.buildList())
            if (dropPrefix.empty() || name.rfind(dropPrefix, 0) != 0) put(name);
        for (const std::string& name : add)
            if (probe.buildIndexOf(name) < 0 || (!dropPrefix.empty() && name.rfind(dropPrefix, 0) == 0)) put(name);
        dir.write("build.json", list + "]}");
    }
};

struct MenuWorld {
    std::unique_ptr<ScratchDir> own;
    std::filesystem::path dir;
    std::unique_ptr<vx::World> world;

    // dev: the developer-mode build setting for this world; before: runs on
    // the new world before the menu loads (services a run sets up first).
    // assets: another asset folder (AssetsWithBuildList).
    explicit MenuWorld(vx::LocalDate today = {2026, 3, 10}, const std::filesystem::path& prefsDir = {},
                       bool dev = false, const std::function<void(vx::World&)>& before = {},
                       const std::filesystem::path& assets = {}) {
        if (prefsDir.empty()) {
            own = std::make_unique<ScratchDir>("menu");
            dir = own->path;
        } else {
            dir = prefsDir;
        }
        vx::WorldOptions o;
        o.prefsDir = dir;
        if (!assets.empty()) o.assetDir = assets;
        world = std::make_unique<vx::World>(o);
        StartManager::is_dev_mode(w()) = dev;
        w().service<vx::Device>().setDateOverride(today);
        if (before) before(w());
        EXPECT_TRUE(vx::loadSceneNow(w(), "Start"));
        settle();
    }
    // Past the menu's opening fade (1 s), which holds taps off.
    void settle() { seconds(1.1); }
    vx::World& w() { return *world; }
    vx::Prefs& prefs() { return w().service<vx::PrefsService>().store(); }
    StartManager& menu() { return *StartManager::Instance(w()); }
    GameState state() { return StartManager::gameState(w()); }
    void frames(int n) { w().advanceFrames(n, kMenuFrame); }
    void seconds(double s) { w().advanceSeconds(s, kMenuFrame); }
    // Loads the menu again in the same world (a visit on `today`).
    void reload(vx::LocalDate today) {
        w().service<vx::Device>().setDateOverride(today);
        w().loadScene("Start");
        frames(1);
        settle();
    }
    bool shown(const std::string& path) {
        vx::GameObject* o = w().find(path);
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) {
        vx::GameObject* o = w().find(path);
        vx::Text* t = o ? o->getComponent<vx::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    vx::Vec2 centre(const std::string& path) {
        vx::GameObject* o = w().find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? centre(*o) : vx::Vec2{};
    }
    static vx::Vec2 centre(vx::GameObject& o) {
        vx::Vec2 c[4];
        o.getComponent<vx::RectTransform>()->worldCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }
    // A tap at the centre of the element, after any running fade.
    void click(const std::string& path) {
        seconds(0.3);
        w().service<vx::Input>().pushClick(centre(path));
        frames(2);
    }
    // A drag from `from` by `by` screen pixels over `steps` frames, after any
    // running fade.
    void drag(vx::Vec2 from, vx::Vec2 by, int steps) {
        seconds(0.3);
        vx::Input& in = w().service<vx::Input>();
        in.pushPointer(vx::PointerSample::Phase::Down, from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            in.pushPointer(vx::PointerSample::Phase::Move, from + by * (static_cast<float>(i) / steps));
            frames(1);
        }
        in.pushPointer(vx::PointerSample::Phase::Up, from + by);
        frames(1);
    }
    // A tap on the active, interactable button bound to `method` (the first
    // one found), for buttons whose path depends on the level; false if none.
    bool tapBound(const std::string& method) {
        seconds(0.3);
        for (vx::Button* b : w().findObjectsOfType<vx::Button>()) {
            if (!b->gameObject().activeInHierarchy() || !b->isInteractable()) continue;
            for (const vx::UiBinding& binding : b->onClick.bindings)
                if (binding.method == method) {
                    w().service<vx::Input>().pushClick(centre(b->gameObject()));
                    frames(2);
                    return true;
                }
        }
        return false;
    }
    // Through a level's first panels (the tutorial, the missions) and its
    // countdown: true when the fight runs.
    bool startMatch() {
        seconds(1);
        if (!tapBound("TutorialManager.NeverShowAgain") || !tapBound("PanelMission.clickStart")) return false;
        seconds(4.5);
        return state() == GameState::game_play;
    }
    void back() {
        w().service<vx::Input>().pushKey(vx::Key::Escape, true);
        frames(1);
        w().service<vx::Input>().pushKey(vx::Key::Escape, false);
        frames(1);
    }
};

}  // namespace vxtest
