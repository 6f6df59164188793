// Pictures of every menu panel at given screen sizes, for checking the
// layout by eye: menu_shots OUTDIR [WIDTHxHEIGHT ...] (default 1280x720,
// 2340x1080 and 1024x768) writes OUTDIR/<size>-<panel>.png.
//
// Each size gets its own world and a scratch preference store holding a
// player part way through: some Classic levels won, a mode bought, a level to
// continue. The panels are opened as their buttons open them, and each
// picture is taken once the fades have run.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "menu/ButtonMode.h"
#include "menu/Confirmation.h"
#include "menu/DailyManager.h"
#include "menu/ScrollSnapRect2.h"
#include "menu/StartManager.h"
#include "menu/WardrobePanel.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_service.h"
#include "state/LevelStart.h"
#include "state/SelectModeManager.h"

namespace {

namespace fs = std::filesystem;

// Fills and saves the store through a vx::Prefs of its own, which is gone by the time main builds
// the World on the same folder, so the menu starts from values already on disk.
void seed(const fs::path& dir) {
    vx::Prefs p(dir);
    p.setInt("FirstTimePlayGame", 1);
    p.setInt("currency", 1850);
    p.setInt("Classicunlocked", 1);
    p.setInt("Boxerunlocked", 1);
    p.setInt("Boxer1", 4);
    // Entry i goes to key Classic(i+1), so Classic3 gets 3 and Classic5 gets 4. A won level stores
    // 1 to 3 stars, so the 4 marks level 5 as not yet won, which fits LEVEL_CONTINUE below.
    const int stars[] = {3, 2, 3, 1, 4};
    for (int i = 0; i < 5; ++i) p.setInt("Classic" + std::to_string(i + 1), stars[i]);
    p.setString("MODE_CONTINUE", "Classic");
    p.setInt("LEVEL_CONTINUE", 5);
    p.setInt("MUSIC", 1);
    p.setInt("SOUND", 1);
    p.setFloat("GAMESPEED", 1.2f);
    // A few wardrobe items bought and worn.
    for (const char* id : {"COLOUR_SKY", "HAT_CAP", "HAT_HORNS", "SPARK_CYAN"}) p.setInt(std::string("WARDROBE_OWNED_") + id, 1);
    p.setString("WARDROBE_P1_COLOUR", "COLOUR_SKY");
    p.setString("WARDROBE_P1_HAT", "HAT_CAP");
    p.setString("WARDROBE_P1_SPARK", "SPARK_CYAN");
    p.setString("WARDROBE_P2_HAT", "HAT_HORNS");
    p.save();
}

// One step of the tour: `open` moves the menu on from the screen the previous shot left, and
// `name` ends the picture's file name.
struct Shot {
    const char* name;
    std::function<void(vx::World&, StartManager&)> open;
};

// Null when the path finds no object or the object carries no ScrollSnapRect2.
ScrollSnapRect2* pages(vx::World& w, const char* path) {
    vx::GameObject* o = w.find(path);
    return o ? o->getComponent<ScrollSnapRect2>() : nullptr;
}

// `i` is the number in the card's object name, counted from zero: mode(w, 0) looks up
// .../Content/M0. Null when there is no such card.
ButtonMode* mode(vx::World& w, int i) {
    vx::GameObject* o = w.find("MenuCanvas/Modes/View/Content/M" + std::to_string(i));
    return o ? o->getComponent<ButtonMode>() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: menu_shots OUTDIR [WIDTHxHEIGHT ...]\n");
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    std::vector<std::pair<int, int>> sizes;
    for (int i = 2; i < argc; ++i) {
        int wdt = 0, hgt = 0;
        // Both numbers must be read: "1280" gives one and is refused, as is "8x600" for falling
        // under 16. All sizes are checked before the first picture is drawn.
        if (std::sscanf(argv[i], "%dx%d", &wdt, &hgt) != 2 || wdt < 16 || hgt < 16) {
            std::fprintf(stderr, "menu_shots: bad size %s\n", argv[i]);
            return 2;
        }
        sizes.emplace_back(wdt, hgt);
    }
    // Sizes given on the command line replace the defaults rather than add to them.
    if (sizes.empty()) sizes = {{1280, 720}, {2340, 1080}, {1024, 768}};

    // The order matters: each entry first closes what the one before it opened, so inserting,
    // moving or dropping one means adjusting its neighbours. The first does nothing and pictures
    // the menu as it comes up.
    const std::vector<Shot> shots = {
        {"daily", [](vx::World&, StartManager&) {}},
        {"home", [](vx::World& w, StartManager&) { DailyManager::Instance(w)->clickBackDaily(); }},
        {"modes", [](vx::World&, StartManager& m) { m.activeSelectMode(); }},
        {"modes-page2", [](vx::World& w, StartManager&) { pages(w, "MenuCanvas/Modes/View")->NextScreen(); }},
        {"unlock-question", [](vx::World& w, StartManager&) { mode(w, 1 + 1)->onClick_bttnUnlock(); }},
        {"not-enough-coins",
         [](vx::World& w, StartManager&) {
             // The unlock question of the previous shot is still up and has to go first. What card
             // 9 then brings up depends on the 1850 coins from seed().
             Confirmation::me(w)->Close();
             mode(w, 9)->onClick_bttnUnlock();
         }},
        {"levels",
         [](vx::World& w, StartManager&) {
             Confirmation::me(w)->OK();
             mode(w, 0)->OnClickButton();
         }},
        {"levels-15",
         [](vx::World& w, StartManager& m) {
             m.activeSelectMode();
             mode(w, 1)->OnClickButton();
         }},
        {"levels-15-page2", [](vx::World& w, StartManager&) { pages(w, "MenuCanvas/Levels/View")->NextScreen(); }},
        {"coming-soon", [](vx::World&, StartManager& m) { m.click_ComingSoon(); }},
        {"options",
         [](vx::World&, StartManager& m) {
             // Backs out in the reverse order of opening, coming-soon, level list, then mode list,
             // before the options are opened.
             m.click_Back_ComingSoon();
             m.levelMan_clickBack();
             m.modeMan_back();
             m.click_Options();
         }},
        {"shop",
         [](vx::World&, StartManager& m) {
             m.click_Back_Options();
             m.click_Boosters();
         }},
        {"wardrobe",
         [](vx::World&, StartManager& m) {
             m.clik_Back_Boosters();
             m.click_Wardrobe();
         }},
        {"wardrobe-buy",
         [](vx::World& w, StartManager&) {
             // A coin item chosen: tried on, with the buy question over it.
             WardrobePanel::Instance(w)->choose("HAT_CROWN");
             // Neither id is among the WARDROBE_OWNED_ keys written by seed(); owning one would
             // change what this shot shows.
             WardrobePanel::Instance(w)->choose("COLOUR_PINK");
         }},
        {"wardrobe-player2",
         [](vx::World& w, StartManager&) {
             Confirmation::me(w)->Close();
             WardrobePanel::Instance(w)->showPlayerTwo();
         }},
        {"exit",
         [](vx::World&, StartManager& m) {
             m.click_Back_Wardrobe();
             m.click_Exit();
         }},
        {"rate",
         [](vx::World& w, StartManager& m) {
             m.click_No_Exit();
             Confirmation::me(w)->rateUsOpen();
         }},
        {"video-failed",
         [](vx::World& w, StartManager&) {
             Confirmation::me(w)->rateUsClose();
             Confirmation::me(w)->videofailed();
         }},
    };

    int written = 0;
    for (auto [width, height] : sizes) {
        const fs::path prefs = fs::temp_directory_path() / ("vorlix-shots-" + std::to_string(::getpid()));
        // The path is the same for every size and may exist from an earlier process with the same
        // id, so it is emptied before seeding.
        fs::remove_all(prefs);
        seed(prefs);
        vx::WorldOptions o;
        o.prefsDir = prefs;
        vx::World w(o);
        auto& render = w.service<vx::RenderService>();
        // The layout size and the picture size are the same pair, set before the scene loads.
        render.setVirtualScreenSize(width, height);
        if (!render.openOffscreen(width, height)) return 1;
        // A fixed day keeps the daily panel the same whenever the tool runs; it is set before the
        // menu loads.
        w.service<vx::Device>().setDateOverride(vx::LocalDate{2026, 3, 10});
        if (!vx::loadSceneNow(w, "Start")) return 1;
        w.advanceSeconds(1.5);
        // Fetched once and handed to every shot of this size, so a shot must not load another
        // scene: later ones would still hold the old menu.
        StartManager* menu = StartManager::Instance(w);
        if (!menu) return 1;
        const std::string prefix = std::to_string(width) + "x" + std::to_string(height) + "-";
        for (const Shot& s : shots) {
            s.open(w, *menu);
            // This is game time, not waiting; it also lets the screen settle before the next shot
            // acts on it.
            w.advanceSeconds(1.2);
            const fs::path file = out / (prefix + s.name + ".png");
            if (!render.savePng(file.string())) return 1;
            ++written;
        }
        fs::remove_all(prefs);
    }
    // With the default three sizes and the 18 shots above, a full run reports 54.
    std::printf("menu_shots: %d pictures in %s\n", written, out.string().c_str());
    return 0;
}
