// The whole game walked as a new player walks it, through the buttons on
// screen: walk_game [--tries N] [--seed S] [--buy ahead|never] [--modes K]
// [--shots DIR] [--prefs-dir DIR] [--from MODE:LEVEL] [--quiet] [--verbose].
//
// From an empty preference folder it opens the menu (today's daily reward
// taken), goes PLAY, brings each mode's card to the middle of the carousel
// with its arrows, opens the mode (buying it first when it is still locked),
// opens level 1 from the level list and plays every level of every mode in
// catalogue order: the tutorial's "don't show again" the first time, the
// mission panel's START, the fight with the autoplay bot, and on the end
// panel NEXT after a win and RETRY after a loss (the bot's seed in turn: try
// k plays with seed S + k - 1). A fight still undecided at 120 s of match
// time is given up through the pause panel's restart, as a player would, and
// counts as a lost try. A mode's last level ends on the mode-completed
// screen, whose CONTINUE leads to the next mode's first level; after the
// last mode the game returns to the menu, where the walk opens the last
// mode's level list and checks that every level shows its stars.
//
// With --buy ahead (the default) the player also buys the next locked mode
// of the catalogue as soon as the coins suffice: after a won level it goes
// to the level list, back to the carousel, the mode's unlock button and YES,
// then on with the next level from the level list. A mode reached still
// locked is bought at once, or the walk stops: its price and the coins held
// are named.
//
// One line per level (mode, level, tries, coins before and after, stars),
// a line per purchase and per mode, and the totals. The exit code is 0 when
// the last level of the last mode was won and the menu is back; 1 with a
// "walk: stopped" line saying where and why otherwise: a button that never
// showed or stayed locked, a mode the coins cannot buy, a level not won in
// N tries, a scene that did not load or an error line of the game.
// With --shots DIR the last mode's last level draws its win title, end panel, the
// mode-completed screen and, back in the menu, that mode's level list (both
// pages), as DIR/walk-*.png. --modes K stops after the K-th mode, --from
// starts at a level with everything before it won (for looking at one part
// of the walk), --verbose prints every try, --quiet keeps the game's own log
// lines off the terminal (an error line still stops the walk).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/autoplay.h"
#include "app/loops.h"
#include "app/match_flow.h"
#include "match/Congratulation.h"
#include "match/EndGameScript.h"
#include "match/GUIManager.h"
#include "match/GUIScreenSpace.h"
#include "menu/ButtonGetCoin.h"
#include "menu/ButtonLevel.h"
#include "menu/ButtonMode.h"
#include "menu/DailyManager.h"
#include "menu/LevelManager.h"
#include "menu/StartManager.h"
#include "menu/TutorialManager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_service.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "state/BadLogic.h"
#include "state/CurrencyManager.h"
#include "state/RAMMode.h"
#include "state/SelectModeManager.h"
#include "state/StoredValues.h"
#include "state/keys.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;
// A fight the game has not decided by then is given up (the balance runs'
// limit).
constexpr double kMatchLimit = 120;

struct Args {
    int tries = 40;
    std::uint64_t seed = 1;
    bool buyAhead = true;
    int modes = 0;  // 0: every mode
    fs::path shots;
    fs::path prefs;
    bool quiet = false;
    bool verbose = false;
    // Resume at a level (--from MODE:LEVEL): everything before it won.
    std::string fromMode;
    int fromLevel = 0;
};

// Thrown where the walk cannot go on; the message says where and why.
struct Stop {
    std::string why;
};

std::optional<Args> parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        auto number = [&](long lo, long hi) -> std::optional<long> {
            const auto v = value();
            if (!v) return std::nullopt;
            char* end = nullptr;
            const long n = std::strtol(v->c_str(), &end, 10);
            if (!end || *end || n < lo || n > hi) return std::nullopt;
            return n;
        };
        if (arg == "--tries") {
            auto n = number(1, 1000);
            if (!n) return std::nullopt;
            a.tries = static_cast<int>(*n);
        } else if (arg == "--seed") {
            auto n = number(0, 1L << 40);
            if (!n) return std::nullopt;
            a.seed = static_cast<std::uint64_t>(*n);
        } else if (arg == "--modes") {
            auto n = number(1, 1000);
            if (!n) return std::nullopt;
            a.modes = static_cast<int>(*n);
        } else if (arg == "--buy") {
            auto v = value();
            if (!v || (*v != "ahead" && *v != "never")) return std::nullopt;
            a.buyAhead = *v == "ahead";
        } else if (arg == "--shots") {
            auto v = value();
            if (!v) return std::nullopt;
            a.shots = *v;
        } else if (arg == "--prefs-dir") {
            auto v = value();
            if (!v) return std::nullopt;
            a.prefs = *v;
        } else if (arg == "--from") {
            auto v = value();
            const std::size_t colon = v ? v->find(':') : std::string::npos;
            if (colon == std::string::npos) return std::nullopt;
            a.fromMode = v->substr(0, colon);
            a.fromLevel = std::atoi(v->c_str() + colon + 1);
            if (a.fromMode.empty() || a.fromLevel < 1) return std::nullopt;
        } else if (arg == "--verbose") {
            a.verbose = true;
        } else if (arg == "--quiet") {
            a.quiet = true;
        } else {
            return std::nullopt;
        }
    }
    return a;
}

const char* kUsage =
    "usage: walk_game [--tries N] [--seed S] [--buy ahead|never] [--modes K] [--shots DIR]\n"
    "                 [--prefs-dir DIR] [--quiet] [--verbose] [--from MODE:LEVEL]\n"
    "  plays every level of every mode in catalogue order through the menu's\n"
    "  buttons from a fresh start (DIR new or empty; default a scratch folder);\n"
    "  --from resumes at a level as a player who won everything before it\n";

bool shown(const vx::Component* c) { return c && c->gameObject().activeInHierarchy() && !c->isDestroying(); }

vx::Vec2 centreOf(vx::GameObject& o) {
    auto* rect = o.getComponent<vx::RectTransform>();
    if (!rect) return {-1, -1};
    vx::Vec2 c[4];
    rect->worldCorners(c);
    return (c[0] + c[2]) * 0.5f;
}

bool inside(vx::Vec2 p, vx::GameObject& o) {
    auto* rect = o.getComponent<vx::RectTransform>();
    if (!rect) return true;
    vx::Vec2 c[4];
    rect->worldCorners(c);
    const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
    const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

std::string levelName(const std::string& mode, int level) { return keys::scene::level(mode, level); }

class Walk {
public:
    Walk(vx::World& world, const Args& args) : w_(world), a_(args) {
        bot_ = &w_.service<app::AutoplayBot>();
        previousSink_ = vx::log::setSink([this](vx::log::Level level, std::string_view line) {
            if (level == vx::log::Level::Error && lastError_.empty()) lastError_ = std::string(line);
        });
    }
    ~Walk() { vx::log::setSink(previousSink_); }

    int run();

private:
    // --- Time and input ------------------------------------------------------
    double now() const { return w_.time().realtimeSinceStartup(); }
    void frame() {
        w_.frame(kFrame);
        ++frames_;
        app::afterFrame(w_);
        if (!lastError_.empty()) stop("the game logged an error: " + lastError_);
    }
    void seconds(double s) {
        const double until = now() + s;
        while (now() < until - 1e-9) frame();
    }
    [[noreturn]] void stop(const std::string& why) const {
        throw Stop{why + " (scene " + w_.activeSceneName() + ", screen state " +
                   std::to_string(static_cast<int>(StartManager::gameState(w_))) + ")"};
    }
    // Frames until `found` gives something (at most `limit` seconds).
    template <class F>
    auto waitFor(const std::string& what, double limit, F&& found) -> decltype(found()) {
        const double until = now() + limit;
        for (;;) {
            if (auto r = found()) return r;
            if (now() >= until) stop("no " + what + " after " + std::to_string(static_cast<int>(limit)) + " s");
            frame();
        }
    }
    void waitUntil(const std::string& what, double limit, const std::function<bool()>& done) {
        waitFor(what, limit, [&] { return done(); });
    }

    // Where a person could tap it: on screen, inside every clipping mask
    // above it.
    bool tappable(vx::GameObject& o) const {
        const vx::Vec2 c = centreOf(o);
        const vx::Vec2 screen = w_.service<vx::RenderService>().screenSize();
        if (c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y) return false;
        for (vx::Transform* t = o.transform().parent(); t; t = t->parent()) {
            vx::GameObject& p = t->gameObject();
            if (auto* m = p.getComponent<vx::RectMask>(); m && m->enabled() && !inside(c, p)) return false;
        }
        return true;
    }
    bool pressable(vx::Button* b) const { return shown(b) && b->isInteractable() && tappable(b->gameObject()); }
    // The pressable button bound to `method` (the first one found).
    vx::Button* bound(const std::string& method) const {
        for (vx::Button* b : w_.findObjectsOfType<vx::Button>()) {
            if (!pressable(b)) continue;
            for (const vx::UiBinding& binding : b->onClick.bindings)
                if (binding.method == method) return b;
        }
        return nullptr;
    }
    vx::Button* buttonAt(const std::string& path) const {
        vx::GameObject* o = w_.find(path);
        vx::Button* b = o ? o->getComponent<vx::Button>() : nullptr;
        return pressable(b) ? b : nullptr;
    }
    // A tap at the button's centre after a moment's look at the screen.
    void press(vx::Button* button) {
        vx::Ref<vx::Button> b(button);
        seconds(0.4);
        if (!pressable(b.get()))
            stop("the button " + (b ? b->gameObject().name() : std::string("(gone)")) + " went away before it was pressed");
        w_.service<vx::Input>().pushClick(centreOf(b->gameObject()));
        frame();
        ++presses_;
    }
    void pressBound(const std::string& method, const std::string& what, double limit = 5) {
        press(waitFor(what + " button (" + method + ")", limit, [&] { return bound(method); }));
    }
    void back() {
        w_.service<vx::Input>().pushKey(vx::Key::Escape, true);
        frame();
        w_.service<vx::Input>().pushKey(vx::Key::Escape, false);
        frame();
    }
    bool tutorialShown() const {
        for (TutorialManager* t : w_.findObjectsOfType<TutorialManager>())
            if (shown(t)) return true;
        return false;
    }
    GameState state() const { return StartManager::gameState(w_); }
    int coins() const { return CurrencyManager::coins(w_); }
    int levelState(const std::string& mode, int level) const {
        return stored::levelState(w_, keys::pref::level(mode, level));
    }
    bool unlocked(const std::string& mode) const {
        return w_.service<vx::PrefsService>().store().getInt(keys::pref::unlocked(mode)) == 1;
    }
    void shot(const std::string& name) {
        if (a_.shots.empty()) return;
        if (!app::drawnFrame(w_)) stop("no picture could be drawn");
        fs::create_directories(a_.shots);
        const fs::path file = a_.shots / ("walk-" + name + ".png");
        if (!w_.service<vx::RenderService>().savePng(file.string())) stop("could not write " + file.string());
        std::printf("picture %s\n", file.string().c_str());
    }

    // --- The menu ------------------------------------------------------------
    void openMenu();
    void toModeList();
    ButtonMode* card(const std::string& key) const {
        for (ButtonMode* m : w_.findObjectsOfType<ButtonMode>())
            if (m->key == key && shown(m)) return m;
        return nullptr;
    }
    // Arrows until the mode's card sits in the middle of the carousel.
    ButtonMode* centreCard(const std::string& key);
    void buy(const MODEINFO& mode, const std::string& when);
    // Buys, in catalogue order, every locked mode after `from` the coins
    // suffice for (--buy ahead); from the mode list.
    void buyAffordable(std::size_t from, const std::string& when);
    bool affordableAhead(std::size_t from) const;
    void openMode(const MODEINFO& mode);
    void openLevel(const MODEINFO& mode, int level);

    // --- A level -------------------------------------------------------------
    // Plays the level (in its scene already) until it is won; the end panel
    // of the win is up on return.
    // `final`: the last level of the walk (--shots draws its win title).
    void playLevel(const MODEINFO& mode, int level, bool final);
    // After the win of the mode's last level: the mode-completed screen and
    // its CONTINUE.
    void completeMode(const MODEINFO& mode, bool lastMode);
    void expectScene(const std::string& name);
    void checkLastLevelList(const MODEINFO& mode);
    // --from: the store of a player who won every level before this one
    // (three stars, the modes' screens seen, the tutorial dismissed), and
    // the menu loaded again over it.
    void resumeAt(std::size_t mode, int level);

    vx::World& w_;
    const Args& a_;
    app::AutoplayBot* bot_ = nullptr;
    vx::log::Sink previousSink_;
    std::string lastError_;
    std::vector<MODEINFO> catalogue_;
    long frames_ = 0;
    int presses_ = 0;
    // Figures.
    int coinsStart_ = 0, daily_ = 0, earned_ = 0, spent_ = 0, bought_ = 0;
    int levelsWon_ = 0, tries_ = 0, stalled_ = 0;
    double matchSeconds_ = 0;
    bool restarted_ = false;  // the level was reloaded by its restart
};

void Walk::openMenu() {
    std::string loaded;
    if (!app::loadFirstScene(w_, "", loaded)) stop("the menu did not load");
    if (loaded != keys::scene::Menu) stop("the build list does not start with the menu");
    waitUntil("menu", 5, [&] { return shown(StartManager::Instance(w_)); });
    seconds(1.1);  // the opening fade holds taps off
    coinsStart_ = coins();
    if (state() == GameState::daily_reward) {
        // Today's reward, as a player takes it; the window closes by itself.
        DailyManager* daily = DailyManager::Instance(w_);
        vx::Button* today = nullptr;
        for (const vx::Ref<ButtonGetCoin>& r : daily ? daily->btnGetCoin : std::vector<vx::Ref<ButtonGetCoin>>{})
            if (ButtonGetCoin* d = r.get();
                d && !d->coinGeted && !(d->block && d->block->activeInHierarchy()) && pressable(d->btn.get()))
                today = d->btn.get();
        if (!today) stop("the daily reward window shows no button for today");
        const int before = coins();
        press(today);
        waitUntil("home panel after the daily reward", 5, [&] { return state() == GameState::home; });
        daily_ = coins() - before;
        std::printf("daily reward: +%d coins\n", daily_);
    }
    if (state() != GameState::home) stop("the menu did not open on the home panel");
}

void Walk::toModeList() {
    if (state() == GameState::level) pressBound("StartManager.levelMan_clickBack", "level list's back");
    if (state() == GameState::home) pressBound("StartManager.activeSelectMode", "home's PLAY");
    waitUntil("mode list", 3, [&] { return state() == GameState::mode; });
}

ButtonMode* Walk::centreCard(const std::string& key) {
    const float middle = w_.service<vx::RenderService>().screenSize().x * 0.5f;
    for (int step = 0; step < 2 * static_cast<int>(catalogue_.size()) + 2; ++step) {
        ButtonMode* m = card(key);
        if (!m) stop("no card of the mode " + key + " in the carousel");
        const float x = centreOf(m->gameObject()).x;
        const float width = w_.service<vx::RenderService>().screenSize().x * 0.15f;
        if (std::fabs(x - middle) < width) return m;
        vx::Button* arrow = buttonAt(x > middle ? "MenuCanvas/Modes/Next" : "MenuCanvas/Modes/Prev");
        if (!arrow) stop("no carousel arrow to bring the mode " + key + " into view");
        press(arrow);
        seconds(0.6);  // the carousel glides to the page
    }
    stop("the carousel's arrows never brought the mode " + key + " to the middle");
}

void Walk::buy(const MODEINFO& mode, const std::string& when) {
    ButtonMode* m = centreCard(mode.keyMode);
    const int before = coins();
    if (before < mode.price)
        stop("the mode " + mode.keyMode + " is locked and costs " + std::to_string(mode.price) + " coins; the player has " +
             std::to_string(before));
    vx::Button* unlock = m->bttnUnlock.get();
    if (!pressable(unlock)) stop("the mode " + mode.keyMode + " is locked and shows no unlock button to press");
    press(unlock);
    waitUntil("question to unlock " + mode.keyMode, 3, [&] { return state() == GameState::confirmation; });
    pressBound("Confirmation.Accept", "the question's YES");
    waitUntil("mode list after buying " + mode.keyMode, 3,
              [&] { return state() == GameState::mode && unlocked(mode.keyMode); });
    if (levelState(mode.keyMode, 1) != keys::levelstate::Unlocked)
        stop("buying " + mode.keyMode + " did not open its first level");
    spent_ += before - coins();
    ++bought_;
    std::printf("buy  %-8s %5d coins %6d -> %6d  (%s)\n", mode.keyMode.c_str(), before - coins(), before, coins(),
                when.c_str());
}

bool Walk::affordableAhead(std::size_t from) const {
    for (std::size_t i = from + 1; i < catalogue_.size(); ++i)
        if (!unlocked(catalogue_[i].keyMode)) return catalogue_[i].price <= coins();
    return false;
}

void Walk::buyAffordable(std::size_t from, const std::string& when) {
    while (a_.buyAhead && affordableAhead(from)) {
        std::size_t next = from + 1;
        while (unlocked(catalogue_[next].keyMode)) ++next;
        buy(catalogue_[next], when);
    }
}

void Walk::openMode(const MODEINFO& mode) {
    toModeList();
    if (!unlocked(mode.keyMode)) buy(mode, "reached locked");
    ButtonMode* m = centreCard(mode.keyMode);
    if (!pressable(m->bttnMode.get())) stop("the mode " + mode.keyMode + " is unlocked but its card cannot be pressed");
    press(m->bttnMode.get());
    waitUntil("level list of " + mode.keyMode, 3, [&] {
        LevelManager* l = LevelManager::Instance(w_);
        return state() == GameState::level && l && l->key == mode.keyMode;
    });
}

void Walk::openLevel(const MODEINFO& mode, int level) {
    if (state() != GameState::level || !LevelManager::Instance(w_) || LevelManager::Instance(w_)->key != mode.keyMode)
        openMode(mode);
    auto button = [&]() -> ButtonLevel* {
        for (ButtonLevel* b : w_.findObjectsOfType<ButtonLevel>())
            if (b->key == mode.keyMode && b->currentLevel == level && shown(b)) return b;
        return nullptr;
    };
    for (int page = 0; page < 4; ++page) {
        ButtonLevel* b = button();
        if (!b) stop("the level list of " + mode.keyMode + " shows no button for level " + std::to_string(level));
        if (tappable(b->gameObject())) break;
        const bool right = centreOf(b->gameObject()).x > w_.service<vx::RenderService>().screenSize().x * 0.5f;
        vx::Button* arrow = buttonAt(right ? "MenuCanvas/Levels/Next" : "MenuCanvas/Levels/Prev");
        if (!arrow) stop("no page arrow to bring level " + std::to_string(level) + " into view");
        press(arrow);
        seconds(0.6);
    }
    ButtonLevel* b = button();
    if (!b || !tappable(b->gameObject())) stop("level " + std::to_string(level) + " of " + mode.keyMode + " stays out of view");
    if (!pressable(b->btnLevel.get()))
        stop("level " + std::to_string(level) + " of " + mode.keyMode + " is locked in the level list (state " +
             std::to_string(levelState(mode.keyMode, level)) + ")");
    press(b->btnLevel.get());
    expectScene(levelName(mode.keyMode, level));
}

void Walk::expectScene(const std::string& name) {
    waitUntil("scene " + name + " loaded", 3,
              [&] { return w_.activeSceneName() == name && GUIManager::Instance(w_) != nullptr; });
}

// --- A level -------------------------------------------------------------------

void Walk::playLevel(const MODEINFO& mode, int level, bool final) {
    const std::string name = levelName(mode.keyMode, level);
    const int before = coins();
    int tries = 0;
    double played = 0;
    for (;;) {
        ++tries;
        ++tries_;
        bot_->seed(a_.seed + static_cast<std::uint64_t>(tries - 1));
        if (!restarted_) {
            // The tutorial (first level only) hands over to the mission panel;
            // both come up behind the level's opening fade.
            seconds(1);
            waitUntil("mission panel of " + name, 5,
                      [&] { return tutorialShown() || bound("PanelMission.clickStart") != nullptr; });
            if (tutorialShown()) pressBound("TutorialManager.NeverShowAgain", "tutorial's don't-show-again");
            pressBound("PanelMission.clickStart", "mission panel's START");
        }
        restarted_ = false;
        waitUntil("fight of " + name, 8, [&] { return state() == GameState::game_play && !BadLogic::of(w_).pause; });
        // The fight, until the end panel is up (or it stalls).
        bool stalled = false;
        const double startedAt = now();
        double wonAt = -1;
        bool titleDrawn = false;
        for (;;) {
            frame();
            // The win title, a second into its five seconds.
            if (final && BadLogic::of(w_).win && wonAt < 0) wonAt = now();
            if (wonAt >= 0 && !titleDrawn && now() - wonAt >= 1.0) {
                shot("win-title");
                titleDrawn = true;
            }
            const GameState s = state();
            const bool over = s == GameState::game_completed || s == GameState::game_over;
            if (over && shown(GUIManager::Instance(w_)->endGameScript.get())) break;
            const BadLogic& logic = BadLogic::of(w_);
            const double match = app::LevelWatch::matchSeconds(w_);
            if (!logic.win && !logic.lose && match >= kMatchLimit) {
                stalled = true;
                break;
            }
            if (now() - startedAt > 10 * kMatchLimit) stop(name + ": the fight neither ends nor runs its clock");
        }
        played += app::LevelWatch::matchSeconds(w_);
        if (a_.verbose)
            std::printf("  try %d of %s: %s after %.1f s, coins %d\n", tries, name.c_str(),
                        stalled ? "given up" : state() == GameState::game_completed ? "won" : "lost",
                        app::LevelWatch::matchSeconds(w_), coins());
        if (stalled) {
            // Given up: pause (the back key) and the pause panel's restart.
            ++stalled_;
            back();
            waitUntil("pause panel of " + name, 3, [&] { return state() == GameState::game_paused; });
            pressBound("GUIManager.click_Restart", "pause panel's restart");
        } else {
            if (state() == GameState::game_completed && BadLogic::of(w_).win) break;
            if (tries >= a_.tries) stop(name + ": not won in " + std::to_string(tries) + " tries");
            // RETRY: the end panel's own, or on a mode's last level the one
            // the mode-completed screen stands behind.
            vx::Button* retry = bound("GUIManager.click_Restart");
            if (!retry) retry = waitFor("end panel's retry", 5, [&] { return bound("Congratulation.Retry"); });
            press(retry);
            if (GUIManager::congratulation(w_)) stop(name + ": the mode-completed screen came up after a lost fight");
        }
        if (tries >= a_.tries) stop(name + ": not won in " + std::to_string(tries) + " tries (the last one given up)");
        expectScene(name);
        restarted_ = true;
    }
    const int stars = levelState(mode.keyMode, level);
    if (stars < 1 || stars > 3) stop(name + " was won but stores the level state " + std::to_string(stars));
    ++levelsWon_;
    matchSeconds_ += played;
    earned_ += coins() - before;
    std::printf("%-8s %2d  tries %2d  coins %6d -> %6d (%+4d)  stars %d  match %5.1f s\n", mode.keyMode.c_str(), level,
                tries, before, coins(), coins() - before, stars, played);
    std::fflush(stdout);
}

void Walk::completeMode(const MODEINFO& mode, bool lastMode) {
    if (lastMode) shot("end-panel");
    pressBound("Congratulation.Next", "end panel's NEXT of " + mode.keyMode);
    waitUntil("mode-completed screen of " + mode.keyMode, 2, [&] { return GUIManager::congratulation(w_); });
    if (lastMode) {
        seconds(0.3);
        shot("mode-completed");
    }
    pressBound("Congratulation.Go", "mode-completed screen's CONTINUE");
}

void Walk::checkLastLevelList(const MODEINFO& mode) {
    openMode(mode);
    seconds(0.8);
    shot("levels-" + mode.keyMode);
    for (ButtonLevel* b : w_.findObjectsOfType<ButtonLevel>()) {
        if (b->key != mode.keyMode || b->currentLevel > mode.maxLevel) continue;
        int lit = 0;
        for (const vx::Ref<vx::Image>& s : b->sprStar) lit += s && s->enabled() ? 1 : 0;
        if (lit < 1 || lit != levelState(mode.keyMode, b->currentLevel))
            stop("the level list of " + mode.keyMode + " shows " + std::to_string(lit) + " stars on level " +
                 std::to_string(b->currentLevel) + ", which stores " + std::to_string(levelState(mode.keyMode, b->currentLevel)));
    }
    if (vx::Button* right = buttonAt("MenuCanvas/Levels/Next")) {
        press(right);
        seconds(0.8);
        shot("levels-" + mode.keyMode + "-page2");
    }
}

void Walk::resumeAt(std::size_t mode, int level) {
    vx::Prefs& store = w_.service<vx::PrefsService>().store();
    for (std::size_t i = 0; i <= mode; ++i) {
        const MODEINFO& m = catalogue_[i];
        store.setInt(keys::pref::unlocked(m.keyMode), 1);
        const int won = i < mode ? m.maxLevel : level - 1;
        for (int n = 1; n <= won; ++n) store.setInt(keys::pref::level(m.keyMode, n), 3);
        if (i < mode) store.setInt(keys::pref::story(static_cast<int>(i) + 1), 5);
    }
    store.setInt(keys::pref::level(catalogue_[mode].keyMode, level), keys::levelstate::Unlocked);
    store.setInt(keys::pref::NeverShowAgain, 1);
    store.save();
    w_.loadScene(keys::scene::Menu);
    frame();
    waitUntil("menu loaded again", 3, [&] { return shown(StartManager::Instance(w_)); });
    seconds(1.1);
    if (state() != GameState::home) stop("the menu loaded again did not open on the home panel");
    std::printf("walk: from %s, everything before it won\n", levelName(catalogue_[mode].keyMode, level).c_str());
}

int Walk::run() {
    const auto wall0 = std::chrono::steady_clock::now();
    try {
        openMenu();
        SelectModeManager* modes = SelectModeManager::Instance(w_);
        if (!modes || modes->modeINFO.empty()) stop("the menu holds no catalogue");
        catalogue_ = modes->modeINFO;
        std::size_t count = catalogue_.size();
        if (a_.modes > 0 && static_cast<std::size_t>(a_.modes) < count) count = static_cast<std::size_t>(a_.modes);
        int levels = 0;
        for (std::size_t i = 0; i < count; ++i) levels += catalogue_[i].maxLevel;
        std::printf("walk: %zu modes, %d levels; %d coins at the start\n", count, levels, coinsStart_);
        std::size_t fromMode = 0;
        int fromLevel = 1;
        if (!a_.fromMode.empty()) {
            while (fromMode < count && catalogue_[fromMode].keyMode != a_.fromMode) ++fromMode;
            if (fromMode == count || a_.fromLevel > catalogue_[fromMode].maxLevel) stop("--from names no level walked");
            fromLevel = a_.fromLevel;
            resumeAt(fromMode, fromLevel);
        }
        toModeList();
        buyAffordable(fromMode, "at the start");
        bool inLevel = false;
        for (std::size_t i = fromMode; i < count; ++i) {
            const MODEINFO& mode = catalogue_[i];
            const int modeCoins = coins();
            const int modeTries = tries_;
            const int first = i == fromMode ? fromLevel : 1;
            if (!inLevel) openLevel(mode, first);
            else if (!unlocked(mode.keyMode)) stop("the mode " + mode.keyMode + " was entered locked");
            for (int n = first; n <= mode.maxLevel; ++n) {
                if (n > first && !inLevel) openLevel(mode, n);
                expectScene(levelName(mode.keyMode, n));
                playLevel(mode, n, i + 1 == catalogue_.size() && n == mode.maxLevel);
                inLevel = true;
                if (n == mode.maxLevel) break;
                if (a_.buyAhead && affordableAhead(i)) {
                    // To the menu: buy, then on from the level list.
                    pressBound("GUIManager.click_ToLevels", "end panel's level list");
                    waitUntil("level list", 3, [&] { return state() == GameState::level; });
                    seconds(0.3);
                    toModeList();
                    buyAffordable(i, "after " + levelName(mode.keyMode, n));
                    inLevel = false;
                    continue;
                }
                pressBound("GUIManager.click_NextLevel", "end panel's NEXT");
            }
            const bool last = i + 1 == count;
            completeMode(mode, last && count == catalogue_.size());
            std::printf("mode %-8s done: %d levels, %d tries, coins %d -> %d\n", mode.keyMode.c_str(), mode.maxLevel,
                        tries_ - modeTries, modeCoins, coins());
            if (last) break;
            const MODEINFO& next = catalogue_[i + 1];
            if (!unlocked(next.keyMode)) stop("completing " + mode.keyMode + " did not unlock " + next.keyMode);
            expectScene(levelName(next.keyMode, 1));
            if (RAMMode::of(w_).nameMode != next.keyMode) stop("the next mode's level started as " + RAMMode::of(w_).nameMode);
            inLevel = true;
        }
        if (count == catalogue_.size()) {
            // The last story returns to the menu.
            waitUntil("menu after the last mode", 3, [&] {
                return w_.activeSceneName() == keys::scene::Menu && shown(StartManager::Instance(w_));
            });
            seconds(1.2);
            checkLastLevelList(catalogue_[count - 1]);
        }
    } catch (const Stop& s) {
        std::printf("walk: stopped: %s\n", s.why.c_str());
        std::printf("walk: %d levels won in %d tries before it stopped\n", levelsWon_, tries_);
        return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    std::printf(
        "walk: %d levels won in %d tries (%d given up at %d s); coins %d at the start + %d daily + %d earned in "
        "play - %d spent on %d modes = %d\n",
        levelsWon_, tries_, stalled_, static_cast<int>(kMatchLimit), coinsStart_, daily_, earned_, spent_, bought_,
        coins());
    std::printf("walk: game time %.0f s (%.1f h; match time %.0f s), %d presses, %ld frames, wall %.1f s\n", now(),
                now() / 3600, matchSeconds_, presses_, frames_, wall);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Args> args = parse(argc, argv);
    if (!args) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    fs::path prefs = args->prefs;
    const bool scratch = prefs.empty();
    if (scratch) prefs = fs::temp_directory_path() / ("vorlix-walk-" + std::to_string(::getpid()));
    // A fresh start: nothing stored. A folder given must be new or empty
    // (the walk never clears a folder it did not make).
    std::error_code ec;
    if (scratch) fs::remove_all(prefs, ec);
    if (fs::exists(prefs, ec) && !fs::is_empty(prefs, ec)) {
        std::fprintf(stderr, "walk_game: %s is not empty: a walk starts from an empty preference folder\n",
                     prefs.string().c_str());
        return 2;
    }
    fs::create_directories(prefs, ec);
    if (args->quiet) vx::log::setQuiet(true);
    int rc = 1;
    {
        vx::WorldOptions o;
        o.prefsDir = prefs;
        o.seed = args->seed;
        vx::World world(o);
        // One day: the daily reward shows once, at the first visit.
        world.service<vx::Device>().setDateOverride(vx::LocalDate{2026, 3, 10});
        Walk walk(world, *args);
        rc = walk.run();
    }
    if (scratch) fs::remove_all(prefs);
    return rc;
}
