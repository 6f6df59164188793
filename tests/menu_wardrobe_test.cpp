// The wardrobe: buying (too few coins, owned already, not for sale, unknown),
// wearing, what is stored and read back by the next run, the play unlocks,
// the colours kept clear of the enemies', the outfit on the fighters a match
// spawns (and on the sparks of their hits), and the menu panel driven by
// taps, keys and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "fighter/Outfit.h"
#include "fighter/SetupScript.h"
#include "fighter/SwapColorOnHit.h"
#include "fx/CreateObjectPooling.h"
#include "menu/WardrobePanel.h"
#include "menu/WardrobePreview.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/prefab.h"
#include "platform/data/scenes.h"
#include "platform/prefs/prefs.h"
#include "platform/render/particles.h"
#include "platform/render/sprite_renderer.h"
#include "state/CurrencyManager.h"
#include "state/Wardrobe.h"
#include "support/menu_world.h"
#include "support/scratch.h"

namespace {

using vxtest::MenuWorld;

// A world on a scratch preferences directory, with no scene loaded, for testing the wardrobe
// functions directly. The directory is declared before the world, so it is destroyed after it and
// outlives every world opened on it.
struct Store {
    vxtest::ScratchDir dir{"wardrobe"};
    std::unique_ptr<vx::World> world;
    Store() { open(); }
    // Calling this again plays the part of restarting the program: the same directory, a new
    // world. The old world is destroyed before the new one is built, so two worlds never hold the
    // same store at once. References taken from w() or prefs() before the call dangle after it.
    void open() {
        world.reset();
        vx::WorldOptions o;
        o.prefsDir = dir.path;
        world = std::make_unique<vx::World>(o);
    }
    vx::World& w() { return *world; }
    vx::Prefs& prefs() { return w().service<vx::PrefsService>().store(); }
};

// Colours match when each channel, alpha included, differs by less than 0.01. That lets values
// rounded to 8 bits pass: two steps are 2/255 = 0.0078, while three are 0.0118 and fail.
bool near(vx::Color a, vx::Color b) {
    return std::fabs(a.r - b.r) < 0.01f && std::fabs(a.g - b.g) < 0.01f && std::fabs(a.b - b.b) < 0.01f &&
           std::fabs(a.a - b.a) < 0.01f;
}

// The id must be in the catalogue. The expectation names a missing one in the test output but does
// not leave the function, since gtest's ASSERT macros work only in functions that return void.
const wardrobe::Item& item(std::string_view id) {
    const wardrobe::Item* i = wardrobe::find(id);
    EXPECT_NE(i, nullptr) << id;
    return *i;
}

}  // namespace

// Checks the rules the other wardrobe tests and the panel lean on: row sizes as lower bounds, so
// that adding items breaks nothing, and unique ids.
TEST(Wardrobe, CatalogueHasItsRowsDefaultsAndUniqueIds) {
    EXPECT_GE(wardrobe::row(wardrobe::Slot::Colour).size(), 12u);
    EXPECT_GE(wardrobe::row(wardrobe::Slot::Hat).size(), 9u);  // none and eight shapes at least
    EXPECT_GE(wardrobe::row(wardrobe::Slot::Spark).size(), 6u);
    for (const wardrobe::Item& a : wardrobe::items()) {
        // Items are told apart by address, so an entry is not compared with itself. The owned key
        // is built from the id alone, so two items sharing an id would also share one purchase.
        for (const wardrobe::Item& b : wardrobe::items())
            if (&a != &b) {
                EXPECT_NE(a.id, b.id);
            }
        if (a.slot == wardrobe::Slot::Hat && a.id != "HAT_NONE") {
            EXPECT_FALSE(a.pieces.empty()) << a.id;
        }
        // An item that coins cannot buy has no price to show, so it needs a text saying what earns
        // it.
        if (a.unlock != wardrobe::Unlock::Coins) {
            EXPECT_FALSE(wardrobe::unlockText(a).empty()) << a.id;
        }
    }
    // Both players need a free default in each slot, because that is what worn() falls back to
    // when nothing valid is stored.
    for (int p = 1; p <= 2; ++p)
        for (int s = 0; s < wardrobe::kSlots; ++s) EXPECT_TRUE(wardrobe::isFree(wardrobe::defaultItem(wardrobe::Slot(s), p)));
    // The two players start apart.
    EXPECT_NE(&wardrobe::defaultItem(wardrobe::Slot::Colour, 1), &wardrobe::defaultItem(wardrobe::Slot::Colour, 2));
}

// The cap costs 150: with 500 coins 350 remain, with exactly 150 none remain, and with 149 the
// purchase is refused and the balance untouched. The crown is tried with 5000 coins, so its
// refusal cannot come from a lack of money.
TEST(Wardrobe, BuyingAndWearing) {
    struct Case {
        const char* name;
        int coins;
        const char* id;
        bool boughtBefore;
        wardrobe::BuyResult result;
        int coinsAfter;
        // Also the result expected from wear(), which must succeed exactly when the item is owned.
        bool ownedAfter;
    };
    const Case cases[] = {
        {"enough coins", 500, "HAT_CAP", false, wardrobe::BuyResult::Bought, 350, true},
        {"exactly the price", 150, "HAT_CAP", false, wardrobe::BuyResult::Bought, 0, true},
        {"one coin short", 149, "HAT_CAP", false, wardrobe::BuyResult::NotEnoughCoins, 149, false},
        {"owned already", 500, "HAT_CAP", true, wardrobe::BuyResult::AlreadyOwned, 500, true},
        {"a free default", 500, "COLOUR_BLUE", false, wardrobe::BuyResult::AlreadyOwned, 500, true},
        {"earned by play only", 5000, "HAT_CROWN", false, wardrobe::BuyResult::NotForSale, 5000, false},
        {"unknown", 500, "HAT_SOMBRERO", false, wardrobe::BuyResult::Unknown, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so that coins, purchases and worn items do not carry over
        // into the next one.
        Store s;
        CurrencyManager::setCoins(s.w(), c.coins);
        // Ownership is written straight to the store instead of through buy(), so the 500 coins
        // are still whole when the second purchase is refused.
        if (c.boughtBefore) s.prefs().setInt(wardrobe::ownedKey(c.id), 1);
        EXPECT_EQ(wardrobe::buy(s.w(), c.id), c.result);
        EXPECT_EQ(CurrencyManager::coins(s.w()), c.coinsAfter);
        // The unknown id has no item to ask about, so this check is skipped for it.
        if (const wardrobe::Item* i = wardrobe::find(c.id)) {
            EXPECT_EQ(wardrobe::owned(s.w(), *i), c.ownedAfter);
        }
        // Wearing needs the item owned; a refused one leaves the default on.
        EXPECT_EQ(wardrobe::wear(s.w(), 1, c.id), c.ownedAfter);
        const wardrobe::Item& worn = wardrobe::worn(s.w(), 1, wardrobe::Slot::Hat);
        // The order of the conditions matters: for the unknown id ownedAfter is false, so find()
        // is not dereferenced. COLOUR_BLUE is worn successfully but belongs to another slot, so
        // the hat read here stays HAT_NONE.
        if (c.ownedAfter && wardrobe::find(c.id)->slot == wardrobe::Slot::Hat) {
            EXPECT_EQ(worn.id, c.id);
        } else {
            EXPECT_EQ(worn.id, "HAT_NONE");
        }
    }
}

// A purchase belongs to both players, as its key holds no player number, while the worn choice has
// a key for each player and slot. Here player 1 puts on the pink and player 2 the horns, out of
// one purse.
TEST(Wardrobe, PurchasesAndChoicesAreFlushedAndReadByTheNextRun) {
    Store s;
    CurrencyManager::setCoins(s.w(), 1000);
    ASSERT_EQ(wardrobe::buy(s.w(), "COLOUR_PINK"), wardrobe::BuyResult::Bought);
    ASSERT_EQ(wardrobe::buy(s.w(), "HAT_HORNS"), wardrobe::BuyResult::Bought);
    ASSERT_TRUE(wardrobe::wear(s.w(), 1, "COLOUR_PINK"));
    ASSERT_TRUE(wardrobe::wear(s.w(), 2, "HAT_HORNS"));
    // On disk before this world ends (a killed process keeps them).
    {
        // A second reader on the same directory sees what has reached the disk, not what the
        // running world holds in memory. It is read-only, so it cannot disturb that world's store.
        vx::Prefs disk(s.dir.path, vx::Prefs::Access::ReadOnly);
        EXPECT_EQ(disk.getInt("WARDROBE_OWNED_COLOUR_PINK"), 1);
        EXPECT_EQ(disk.getInt("WARDROBE_OWNED_HAT_HORNS"), 1);
        EXPECT_EQ(disk.getString("WARDROBE_P1_COLOUR"), "COLOUR_PINK");
        EXPECT_EQ(disk.getString("WARDROBE_P2_HAT"), "HAT_HORNS");
        // Pink costs 250 and the horns 300, so 450 of the 1000 coins remain.
        EXPECT_EQ(disk.getInt("currency"), 1000 - 250 - 300);
    }
    s.open();
    // Each player chose one item, so the other slot of each look must come back as that player's
    // default: no hat for player 1, green for player 2.
    const wardrobe::Look one = wardrobe::look(s.w(), 1), two = wardrobe::look(s.w(), 2);
    EXPECT_EQ(one.colour->id, "COLOUR_PINK");
    EXPECT_EQ(one.hat->id, "HAT_NONE");
    EXPECT_EQ(two.colour->id, "COLOUR_GREEN");
    EXPECT_EQ(two.hat->id, "HAT_HORNS");
    // A stored id of the wrong slot or of nothing reads as the default.
    s.prefs().setString(wardrobe::wornKey(1, wardrobe::Slot::Spark), "HAT_HORNS");
    s.prefs().setString(wardrobe::wornKey(1, wardrobe::Slot::Hat), "HAT_GONE");
    // The horns are owned, so it is the wrong slot alone that makes this fall back to the default
    // spark.
    EXPECT_EQ(wardrobe::worn(s.w(), 1, wardrobe::Slot::Spark).id, "SPARK_FIRE");
    EXPECT_EQ(wardrobe::worn(s.w(), 1, wardrobe::Slot::Hat).id, "HAT_NONE");
}

// A stored level state of 1 to 3 is the stars of a won level, 4 is open but not won, and 0 is
// locked. The endless best is set apart from the Classic progress in the cases: 9 does not earn
// the gold spark and 10 does, even with Classic unfinished.
TEST(Wardrobe, PlayUnlocksFollowProgress) {
    // Classic is the catalogue's fifteen levels: its last level finishes it.
    struct Case {
        const char* name;
        std::vector<int> classic;  // stored level states of Classic 1..15 (missing: 0)
        int endlessBest;
        bool ice, halo, crown, gold;
    };
    const std::vector<int> all3(15, 3);
    // Fourteen levels with three stars and the last one merely open. A 4 must count neither as a
    // win, which would finish the mode, nor as three stars or more, which would earn the crown.
    std::vector<int> lastOpen = all3;
    lastOpen.back() = 4;
    // All fifteen levels won, but with 33 of the 45 stars: enough for the ice colour and the halo,
    // too few for the crown.
    std::vector<int> mixed = {1, 2, 3, 3, 2, 1, 2, 3, 3, 2, 1, 2, 3, 3, 2};
    const Case cases[] = {
        {"nothing played", {4}, 0, false, false, false, false},
        {"five levels won with three stars", {3, 3, 3, 3, 3, 4}, 10, false, false, false, true},
        {"last level unlocked, not won", lastOpen, 9, false, false, false, false},
        {"mode finished", mixed, 9, true, true, false, false},
        {"three stars everywhere", all3, 10, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store s;
        // Levels are numbered from 1 in the keys and from 0 in the vector. Levels past the end of
        // a short list get no key at all.
        for (std::size_t n = 0; n < c.classic.size(); ++n) s.prefs().setInt("Classic" + std::to_string(n + 1), c.classic[n]);
        s.prefs().setInt("ENDLESS_BEST", c.endlessBest);
        EXPECT_EQ(wardrobe::owned(s.w(), item("COLOUR_ICE")), c.ice);
        EXPECT_EQ(wardrobe::owned(s.w(), item("HAT_HALO")), c.halo);
        EXPECT_EQ(wardrobe::owned(s.w(), item("HAT_CROWN")), c.crown);
        EXPECT_EQ(wardrobe::owned(s.w(), item("SPARK_GOLD")), c.gold);
        // Worn while earned; the default again when the progress is gone.
        s.prefs().setString(wardrobe::wornKey(1, wardrobe::Slot::Hat), "HAT_CROWN");
        // The crown was stored without wear(), which would have refused an unearned one, so this
        // shows that worn() checks ownership again when it reads.
        EXPECT_EQ(wardrobe::worn(s.w(), 1, wardrobe::Slot::Hat).id, c.crown ? "HAT_CROWN" : "HAT_NONE");
    }
}

// Compares hues, since that is how a player tells the sides apart at a glance: each strongly
// coloured accent must lie at least 45 degrees from each enemy's head colour.
TEST(Wardrobe, BodyColoursKeepClearOfTheEnemiesHeads) {
    // Gives the hue in degrees from 0 to 360 and the saturation from 0 to 1. When red is the
    // largest channel and blue exceeds green the raw hue is negative, and adding 6 before the
    // modulo wraps it: (1, 0, 0.5) gives -0.5 + 6 = 5.5, so 330 degrees.
    auto hueSat = [](vx::Color c, float& hue, float& sat) {
        const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
        sat = mx > 0 ? (mx - mn) / mx : 0;
        const float d = mx - mn;
        // A grey has no hue. It gets 0 here, which also keeps the divisions below away from a zero
        // difference.
        if (d <= 0) hue = 0;
        else if (mx == c.r) hue = 60 * std::fmod((c.g - c.b) / d + 6, 6.0f);
        else if (mx == c.g) hue = 60 * ((c.b - c.r) / d + 2);
        else hue = 60 * ((c.r - c.g) / d + 4);
    };
    auto parse = [](const std::string& hex) {
        // Skips the leading sign and reads two hex digits per channel: for "#FF8000" the pairs
        // start at 1, 3 and 5 and give 255, 128 and 0, so 1, 0.502 and 0.
        auto byte = [&](int i) { return float(std::stoi(hex.substr(std::size_t(1 + 2 * i), 2), nullptr, 16)) / 255.0f; };
        return vx::Color{byte(0), byte(1), byte(2), 1};
    };
    std::vector<vx::Color> enemies;
    for (const char* name : {"Enemy", "EnemyQuick", "EnemyBrute", "EnemyArmed", "EnemyBoss"}) {
        // The colours are read from the shipped prefab files rather than copied into the test, so
        // recolouring an enemy is checked too. A file that cannot be opened makes the parse throw,
        // which fails the test.
        std::ifstream f(std::string(VORLIX_ASSET_DIR) + "/resources/Fighter/" + name + ".json");
        const nlohmann::json j = nlohmann::json::parse(f);
        enemies.push_back(parse(j["overrides"]["HeadPlayer:SpriteRenderer.color"].get<std::string>()));
    }
    ASSERT_EQ(enemies.size(), 5u);
    for (const wardrobe::Item* c : wardrobe::row(wardrobe::Slot::Colour)) {
        float h, s;
        // The accent is compared, not the body colour, because the accent is what a fighter's head
        // is painted with.
        hueSat(c->accent, h, s);
        if (s < 0.35f) continue;  // white, steel, ice: no hue to mistake
        for (vx::Color e : enemies) {
            float eh, es;
            hueSat(e, eh, es);
            float d = std::fabs(h - eh);
            // Hue is a circle, so the shorter way round counts: 350 and 10 differ by 340 one way
            // but by 20 the other.
            d = std::min(d, 360 - d);
            EXPECT_GE(d, 45.0f) << c->id;
        }
    }
}

TEST(Outfit, SpawnedFightersWearTheirPlayersLooks) {
    // Player 1 in pink with a cap and cyan sparks, player 2 with horns; a
    // story level, then the versus match (player 1 is its left fighter).
    vxtest::ScratchDir dir{"outfit"};
    {
        // Saved and closed before the world is built, so that the world reads these coins when it
        // opens the directory.
        vx::Prefs p(dir.path);
        p.setInt("FirstTimePlayGame", 1);
        p.setInt("currency", 5000);
        ASSERT_TRUE(p.save());
    }
    vx::WorldOptions o;
    o.prefsDir = dir.path;
    vx::World w(o);
    for (const char* id : {"COLOUR_PINK", "HAT_CAP", "SPARK_CYAN", "HAT_HORNS"})
        ASSERT_EQ(wardrobe::buy(w, id), wardrobe::BuyResult::Bought) << id;
    for (const char* id : {"COLOUR_PINK", "HAT_CAP", "SPARK_CYAN"}) ASSERT_TRUE(wardrobe::wear(w, 1, id));
    // Player 2 chooses a hat and nothing else, so its colour and spark stay the defaults, which
    // the versus checks below rely on.
    ASSERT_TRUE(wardrobe::wear(w, 2, "HAT_HORNS"));
    const wardrobe::Item& pink = item("COLOUR_PINK");

    auto headOf = [](vx::GameObject& f) { return f.findChild("HeadPlayer"); };
    // A fighter without a hat may have no Headwear object at all, which counts as no pieces. That
    // lets the same check serve bareheaded enemies.
    auto pieces = [&](vx::GameObject& f) {
        vx::GameObject* hw = headOf(f)->findChild("Headwear");
        return hw ? hw->children().size() : 0u;
    };
    // The look is spread over several components, and they have to agree: the body colour on the
    // setup and the hand, the accent on the head, its hit colour and the stripe, and one object
    // per piece of the hat.
    auto expectWears = [&](vx::GameObject& f, const wardrobe::Item& colour, const wardrobe::Item& hat) {
        EXPECT_TRUE(near(f.getComponent<SetupScript>()->colorNormal, colour.body));
        EXPECT_TRUE(near(headOf(f)->getComponent<vx::SpriteRenderer>()->color, colour.accent));
        EXPECT_TRUE(near(headOf(f)->getComponent<SwapColorOnHit>()->ColorLocal, colour.accent));
        EXPECT_TRUE(near(f.findChild("2Quad_Hand_Left")->getComponent<vx::SpriteRenderer>()->color, colour.body));
        EXPECT_TRUE(near(f.findChild("2Quad_NECT (2)_1_top")->findChild("Stripe")->getComponent<vx::SpriteRenderer>()->color,
                         colour.accent));
        EXPECT_EQ(pieces(f), hat.pieces.size());
        if (vx::GameObject* hw = headOf(f)->findChild("Headwear")) {
            for (vx::GameObject* piece : hw->children()) EXPECT_TRUE(piece->compareTag("BLOCKCOLOR"));
        }
    };

    ASSERT_TRUE(vx::loadSceneNow(w, "Classic_1"));
    w.advanceFrames(3, 1.0f / 60);
    vx::GameObject* player = w.find("Player");
    ASSERT_NE(player, nullptr);
    expectWears(*player, pink, item("HAT_CAP"));
    // The enemies keep their side's colours and wear nothing.
    int enemies = 0;
    // Passes when no enemy carries an Outfit. That the player's look was applied has been checked
    // just above.
    for (Outfit* any : w.findObjectsOfType<Outfit>()) EXPECT_EQ(&any->gameObject(), player);
    for (SetupScript* s : w.findObjectsOfType<SetupScript>()) {
        if (&s->gameObject() == player) continue;
        ++enemies;
        EXPECT_FALSE(near(s->colorNormal, pink.body));
        EXPECT_EQ(pieces(s->gameObject()), 0u);
    }
    // Without this the loop above would also pass in a scene where no enemy had spawned.
    EXPECT_GT(enemies, 0);
    // Hits landing on the enemies spark in the player's colour; the player's own hits taken keep the effect's.
    EXPECT_TRUE(near(wardrobe::sparkOn(w, false), item("SPARK_CYAN").accent));
    // An alpha of 0 is the answer for "no tint". The flag tells whose side is hit: true for the
    // player's side, false for the enemies'.
    EXPECT_EQ(wardrobe::sparkOn(w, true).a, 0.0f);

    ASSERT_TRUE(vx::loadSceneNow(w, "Versus"));
    w.advanceFrames(3, 1.0f / 60);
    // The names run against the player numbers: the object named Player is the right fighter here
    // and wears player 2's look, while PlayerTwo wears player 1's.
    vx::GameObject* left = w.find("PlayerTwo");
    vx::GameObject* right = w.find("Player");
    ASSERT_TRUE(left && right);
    expectWears(*left, pink, item("HAT_CAP"));
    expectWears(*right, item("COLOUR_GREEN"), item("HAT_HORNS"));
    // The left fighter stands on the enemies' side: its hits land on the player's.
    EXPECT_TRUE(near(wardrobe::sparkOn(w, true), item("SPARK_CYAN").accent));
    // Hits on the left fighter come from player 2, who has chosen no spark, so they are not
    // tinted.
    EXPECT_EQ(wardrobe::sparkOn(w, false).a, 0.0f);
}

// Pooled effects are reused, so a tint left on one would colour the next hit that borrows it. A
// pool of a single object makes sure the second loan gets the very effect that was tinted.
TEST(Outfit, PooledSparksTakeATintAndGiveItBack) {
    vxtest::ScratchDir dir{"sparks"};
    vx::WorldOptions o;
    o.prefsDir = dir.path;
    vx::World w(o);
    vx::GameObject* host = w.createObject("Pool");
    auto* pool = host->addComponent<CreateObjectPooling>();
    std::string error;
    pool->pref = vx::loadPrefab(w, "Match/FX/HitA", error);
    ASSERT_TRUE(pool->pref) << error;
    pool->maxnumOb = 1;
    // Fills the pool from pref and maxnumOb, so both have to be set before this call.
    pool->khoitao();
    ASSERT_EQ(pool->objectsPool.size(), 1u);
    vx::GameObject* fx = pool->objectsPool[0].get();
    vx::ParticleSystem* sparks = fx->getComponent<vx::ParticleSystem>();
    // A copy, because lending the effect with a tint overwrites this field.
    const vx::Color own = sparks->colorStart;
    const vx::Color cyan{0.2f, 0.9f, 1.0f, 1};
    ASSERT_EQ(pool->_ChooseEffect({0, 0, 0}, cyan), fx);
    // The tint replaces red, green and blue, while the alpha stays the effect's own.
    EXPECT_TRUE(near(sparks->colorStart, {cyan.r, cyan.g, cyan.b, own.a}));
    // Busy: nothing else to lend.
    EXPECT_EQ(pool->_ChooseEffect({0, 0, 0}, cyan), nullptr);
    // Switching the object off is what returns it to the pool; while it is active it counts as
    // lent.
    fx->setActive(false);
    ASSERT_EQ(pool->_ChooseEffect({0, 0, 0}), fx);
    EXPECT_TRUE(near(sparks->colorStart, own));
}

// Two runs on one directory. The first world sits in its own block so that it is gone before the
// second one opens the same store.
TEST(Wardrobe, PanelBuysWearsAndIsSeenAfterARestart) {
    vxtest::ScratchDir dir{"wardrobe-menu"};
    const std::string base = "OverlayCanvas/Wardrobe/";
    const std::string hats = base + "Rows/Hat/Items/";
    const std::string colours = base + "Rows/Colour/Items/";
    {
        MenuWorld m({2026, 3, 10}, dir.path);
        m.back();  // the first run's daily window
        ASSERT_EQ(m.state(), GameState::home);
        // The balance comes from the first run's defaults, so later checks are made relative to
        // it.
        const int coins = CurrencyManager::coins(m.w());
        ASSERT_GE(coins, 400);
        m.click("MenuCanvas/Home/Wardrobe");
        ASSERT_EQ(m.state(), GameState::wardrobe);
        ASSERT_TRUE(m.shown("OverlayCanvas/Wardrobe"));
        EXPECT_FALSE(m.shown("MenuCanvas/Home"));
        WardrobePanel& panel = *WardrobePanel::Instance(m.w());
        Outfit& preview = *panel.preview->outfit();
        // Locked with its price; the default worn.
        EXPECT_TRUE(m.shown(hats + "HAT_CAP/Lock"));
        EXPECT_EQ(m.text(hats + "HAT_CAP/Lock/Price"), "150");
        EXPECT_TRUE(m.shown(hats + "HAT_NONE/Equipped"));
        EXPECT_FALSE(m.shown(hats + "HAT_NONE/Lock"));
        // A play item says what earns it and asks nothing.
        m.click(hats + "HAT_CROWN");
        EXPECT_FALSE(m.shown("Dialogs/Question"));
        EXPECT_NE(m.text(base + "Rows/Info").find("3 STARS IN CLASSIC"), std::string::npos);
        // The cap: asked, declined (nothing changes, the preview tries it on).
        m.click(hats + "HAT_CAP");
        ASSERT_TRUE(m.shown("Dialogs/Question"));
        // The preview shows the hat while the question is still open, before anything is paid or
        // stored.
        EXPECT_EQ(preview.look.hat->id, "HAT_CAP");
        m.click("Dialogs/Question/Card/No");
        EXPECT_EQ(CurrencyManager::coins(m.w()), coins);
        EXPECT_TRUE(m.shown(hats + "HAT_CAP/Lock"));
        // ... then bought and worn.
        m.click(hats + "HAT_CAP");
        m.click("Dialogs/Question/Card/Yes");
        EXPECT_EQ(CurrencyManager::coins(m.w()), coins - 150);
        EXPECT_FALSE(m.shown(hats + "HAT_CAP/Lock"));
        EXPECT_TRUE(m.shown(hats + "HAT_CAP/Equipped"));
        EXPECT_FALSE(m.shown(hats + "HAT_NONE/Equipped"));
        EXPECT_EQ(m.state(), GameState::wardrobe);
        // An owned item is worn at once, without a question, and back again.
        m.click(hats + "HAT_NONE");
        EXPECT_FALSE(m.shown("Dialogs/Question"));
        EXPECT_TRUE(m.shown(hats + "HAT_NONE/Equipped"));
        m.click(hats + "HAT_CAP");
        EXPECT_FALSE(m.shown("Dialogs/Question"));
        EXPECT_EQ(CurrencyManager::coins(m.w()), coins - 150);
        // Taking the hat off and putting it on again must rebuild the pieces on the preview
        // figure.
        EXPECT_NE(preview.headwear(), nullptr);
        // Too few coins: the alert, nothing bought.
        CurrencyManager::setCoins(m.w(), 10);
        m.click(hats + "HAT_VIKING");
        EXPECT_TRUE(m.shown("Dialogs/Alert"));
        m.click("Dialogs/Alert/Card/OK");
        EXPECT_EQ(CurrencyManager::coins(m.w()), 10);
        EXPECT_TRUE(m.shown(hats + "HAT_VIKING/Lock"));
        // Keys: the cursor to the colour row's second item (green, free) and Enter.
        vx::Input& in = m.w().service<vx::Input>();
        // Press and release each get a frame of their own, so that repeated presses of one key
        // arrive as separate presses.
        auto key = [&](vx::Key k) {
            in.pushKey(k, true);
            m.frames(1);
            in.pushKey(k, false);
            m.frames(1);
        };
        for (int i = 0; i < 4; ++i) key(vx::Key::Up);  // to the top row, whatever line it was on
        // More presses than needed, since the starting column is not known here. This works
        // because the cursor stops at the edge; the single step right then lands on item 1.
        for (int i = 0; i < 8; ++i) key(vx::Key::Left);
        key(vx::Key::Right);
        EXPECT_EQ(panel.cursorRow, 0);
        EXPECT_EQ(panel.cursorItem, 1);
        key(vx::Key::Enter);
        EXPECT_TRUE(m.shown(colours + "COLOUR_GREEN/Equipped"));
        EXPECT_EQ(wardrobe::worn(m.w(), 1, wardrobe::Slot::Colour).id, "COLOUR_GREEN");
        key(vx::Key::Right);
        key(vx::Key::Right);
        // Tab: player 2's look, which is its own.
        key(vx::Key::Tab);
        EXPECT_EQ(panel.player, 2);
        // Player 2 has chosen nothing in this run, so the cap worn by player 1 must not show on
        // the preview.
        EXPECT_EQ(preview.look.hat->id, "HAT_NONE");
        m.click(base + "Preview/PlayerOne");
        EXPECT_EQ(panel.player, 1);
        // The preview idles, and a tap sets it swinging.
        WardrobePreview& figure = *panel.preview;
        vx::GameObject* head = figure.gameObject().findChild("HeadPlayer");
        // Copied before the tap, so the head's sideways movement can be measured against it.
        const vx::Vec3 before = head->transform().position();
        m.click(base + "Preview/Frame");
        EXPECT_EQ(figure.pokes, 1);
        m.seconds(0.2);
        // The sign is dropped because the swing may go either way. It must be clearly visible
        // after 0.2 seconds and have died down to under 1 after another 4.
        EXPECT_GT(std::fabs(figure.tilt), 1.0f);
        EXPECT_GT(std::fabs(head->transform().position().x - before.x), 0.05f);
        m.seconds(4);
        EXPECT_LT(std::fabs(figure.tilt), 1.0f);
        // Back closes it.
        m.back();
        EXPECT_EQ(m.state(), GameState::home);
        EXPECT_FALSE(m.shown("OverlayCanvas/Wardrobe"));
        EXPECT_TRUE(m.shown("MenuCanvas/Home"));
    }
    // The next run: the cap is still owned and worn, in the panel and in a fight.
    MenuWorld m({2026, 3, 11}, dir.path);
    // Closes the daily window, which comes up again on this later date. With no window open, back
    // on the home panel would raise the quit question instead.
    m.back();
    m.click("MenuCanvas/Home/Shop");
    m.click("OverlayCanvas/Shop/Wardrobe");
    ASSERT_EQ(m.state(), GameState::wardrobe);
    EXPECT_TRUE(m.shown(hats + "HAT_CAP/Equipped"));
    EXPECT_TRUE(m.shown(colours + "COLOUR_GREEN/Equipped"));
    m.back();
    // The wardrobe was opened from the shop this time, so back returns there and not to the home
    // panel.
    EXPECT_EQ(m.state(), GameState::boosters);
    EXPECT_TRUE(m.shown("OverlayCanvas/Shop"));
    ASSERT_TRUE(vx::loadSceneNow(m.w(), "Classic_1"));
    m.frames(3);
    vx::GameObject* player = m.w().find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getComponent<Outfit>()->look.hat->id, "HAT_CAP");
    EXPECT_NE(player->findChild("HeadPlayer")->findChild("Headwear"), nullptr);
    // The green chosen with the keys in the first run reaches the fighter's body as well, so both
    // ways of choosing end up in the same store.
    EXPECT_TRUE(near(player->getComponent<SetupScript>()->colorNormal, item("COLOUR_GREEN").body));
}
