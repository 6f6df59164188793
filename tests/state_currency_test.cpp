// The coin and star store: lazy reads, changes with their notifications,
// persistence through the world's preference store, the labels that follow
// the counters, and the coin pop-up that outlives scene loads.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/prefs/prefs.h"
#include "platform/render/animator.h"
#include "platform/ui/graphic.h"
#include "state/CurrencyManager.h"
#include "state/ShowCoins.h"
#include "state/StoredValues.h"
#include "state/keys.h"
#include "support/scratch.h"

namespace {

// Worlds built from one Store share one preference directory, and worlds from different Stores do
// not see each other's values. Declare the Store before its World: locals are destroyed in reverse
// order, so the directory object then outlives the world using it.
struct Store {
    vxtest::ScratchDir dir{"currency"};
    vx::WorldOptions options() const {
        vx::WorldOptions o;
        o.prefsDir = dir.path;
        return o;
    }
};

// The same store the counters use, so a test can seed a key or check what a change wrote. Seed
// before the first read of a counter, because later reads no longer look here.
vx::Prefs& prefs(vx::World& w) { return w.service<vx::PrefsService>().store(); }

// Both texts start as "?", so a number found there later must have been written by an adapter.
const char* kLabels = R"({"objects": [
  {"name": "Coins", "components": [{"type": "Text", "text": "?"}, {"type": "CoinAdapter"}]},
  {"name": "Stars", "components": [{"type": "Text", "text": "?"}, {"type": "StarAdapter"}]}]})";

// The pop-up: its object with an animator (hidden until used), a label and a coin icon.
std::string popup(const std::string& name) {
    // The name goes into the object and into all three paths, so popup("Coins2") refers to
    // "Coins2/Pop/Label" and two pop-ups can share a world without crossing. It is spliced in raw
    // and must need no JSON escaping.
    return R"({"name": ")" + name + R"(", "components": [{"type": "ShowCoins", "txtTitle": ")" + name +
           R"(/Pop/Label", "anim": ")" + name + R"(/Pop", "coin": ")" + name + R"(/Pop/Icon"}],
      "children": [{"name": "Pop", "active": false, "components": [{"type": "Animator", "defaultClip": "pop-in"}],
        "children": [{"name": "Label", "components": [{"type": "Text"}]}, {"name": "Icon"}]}]})";
}
std::string sceneOf(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// The path must lead to an object with a Text, as neither pointer is checked. Inactive objects are
// found too, which the hidden label test relies on.
std::string text(vx::World& w, const char* path) { return w.find(path)->getComponent<vx::Text>()->text; }

}  // namespace

TEST(Currency, FirstReadOfAnEmptyStoreCachesZero) {
    Store s;
    vx::World w(s.options());
    // -1 means not read yet. This check has to come before the coins() call below, which replaces
    // the marker with the value read.
    EXPECT_EQ(CurrencyManager::of(w)._coins, -1);
    EXPECT_EQ(CurrencyManager::coins(w), 0);
    EXPECT_EQ(CurrencyManager::stars(w), 0);
    EXPECT_EQ(CurrencyManager::of(w)._coins, 0);
    EXPECT_EQ(CurrencyManager::of(w)._stars, 0);
    // Read once: later reads come from the cache.
    prefs(w).setInt(keys::pref::Currency, 99);
    // The 99 went into the store behind the manager's back, so the cached 0 is still returned.
    EXPECT_EQ(CurrencyManager::coins(w), 0);
}

TEST(Currency, ChangesWriteTheKeyAndNotifyOnce) {
    struct Case {
        const char* name;
        int start;
        std::function<void(vx::World&)> change;
        int expected;
    };
    // Taking 50 from 30 stops at 0 instead of giving -20. Setting 40 over 40 still counts as a
    // change and notifies once.
    const Case cases[] = {
        {"add", 100, [](vx::World& w) { CurrencyManager::AddCoins(w, 25); }, 125},
        {"consume", 100, [](vx::World& w) { CurrencyManager::ConsumeCoins(w, 30); }, 70},
        {"consume more than held", 30, [](vx::World& w) { CurrencyManager::ConsumeCoins(w, 50); }, 0},
        {"same value again", 40, [](vx::World& w) { CurrencyManager::setCoins(w, 40); }, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store s;
        vx::World w(s.options());
        prefs(w).setInt(keys::pref::Currency, c.start);
        // This read fills the cache from the seeded key before anyone subscribes, so the counts
        // below cover the change alone.
        ASSERT_EQ(CurrencyManager::coins(w), c.start);
        int coinCalls = 0, starCalls = 0;
        CurrencyManager::onUpdate(w).add(&coinCalls, [&] { ++coinCalls; });
        CurrencyManager::onUpdateStar(w).add(&starCalls, [&] { ++starCalls; });
        c.change(w);
        EXPECT_EQ(CurrencyManager::coins(w), c.expected);
        EXPECT_EQ(prefs(w).getInt(keys::pref::Currency), c.expected);
        EXPECT_EQ(coinCalls, 1);
        EXPECT_EQ(starCalls, 0);
    }
    // Stars the same way, on their own key and list.
    Store s;
    vx::World w(s.options());
    int coinCalls = 0, starCalls = 0;
    CurrencyManager::onUpdate(w).add(&coinCalls, [&] { ++coinCalls; });
    CurrencyManager::onUpdateStar(w).add(&starCalls, [&] { ++starCalls; });
    // The counter goes 7, then 9, then 0 because 9 - 20 is floored, which makes three
    // notifications.
    CurrencyManager::setStars(w, 7);
    CurrencyManager::AddStars(w, 2);
    CurrencyManager::ConsumeStars(w, 20);
    EXPECT_EQ(CurrencyManager::stars(w), 0);
    EXPECT_EQ(prefs(w).getInt(keys::pref::Stars), 0);
    EXPECT_EQ(starCalls, 3);
    EXPECT_EQ(coinCalls, 0);
    // Star changes must not even create the coin key.
    EXPECT_FALSE(prefs(w).hasKey(keys::pref::Currency));
}

TEST(Currency, CountersPersistAcrossWorldsThroughTheStore) {
    Store s;
    {
        // The inner block destroys the first world before the second opens, so 2000 - 500 = 1500
        // can only come from the directory, not from a live cache. Nothing saves explicitly: the
        // values must have reached the directory by the end of the block.
        vx::World w(s.options());
        CurrencyManager::setCoins(w, 2000);
        CurrencyManager::ConsumeCoins(w, 500);
        CurrencyManager::setStars(w, 12);
    }
    vx::World again(s.options());
    EXPECT_EQ(CurrencyManager::coins(again), 1500);
    EXPECT_EQ(CurrencyManager::stars(again), 12);
}

TEST(Currency, SubscribingTwiceCallsTwiceAndRemovingTakesOne) {
    Store s;
    vx::World w(s.options());
    int target = 0;
    std::string calls;
    // The first argument only identifies the subscriber for remove(); here the addresses of two
    // unrelated locals serve as identities.
    CurrencyManager::onUpdate(w).add(&target, [&] { calls += "a"; });
    CurrencyManager::onUpdate(w).add(&calls, [&] { calls += "b"; });
    CurrencyManager::onUpdate(w).add(&target, [&] { calls += "c"; });
    CurrencyManager::AddCoins(w, 1);
    EXPECT_EQ(calls, "abc");
    // Of the two entries under this identity the later one goes: "c" disappears and "a" keeps its
    // place before "b". Whoever subscribes twice must therefore remove twice.
    CurrencyManager::onUpdate(w).remove(&target);
    calls.clear();
    CurrencyManager::AddCoins(w, 1);
    EXPECT_EQ(calls, "ab");
}

TEST(Currency, LabelsFollowWhileEnabledAndKeepTheirTextWhileNot) {
    Store s;
    vx::World w(s.options());
    // Seeded before the scene loads, so that the labels' first read finds these values.
    prefs(w).setInt(keys::pref::Currency, 2000);
    prefs(w).setInt(keys::pref::Stars, 5);
    ASSERT_TRUE(vx::loadSceneFromString(w, kLabels, "labels"));
    w.advanceFrames(1);
    EXPECT_EQ(text(w, "Coins"), "2000");
    EXPECT_EQ(text(w, "Stars"), "5");

    // No frame runs between these changes and the checks, so the labels must be updated inside the
    // calls themselves.
    CurrencyManager::AddCoins(w, 30);
    CurrencyManager::setStars(w, 9);
    EXPECT_EQ(text(w, "Coins"), "2030");
    EXPECT_EQ(text(w, "Stars"), "9");

    // Changed while hidden: shown again with the old text until the next change.
    w.find("Coins")->setActive(false);
    // The label misses the drop from 2030 to 1030. Enabling it subscribes it again without
    // refreshing the text, so the next coin takes it straight from "2030" to "1031".
    CurrencyManager::ConsumeCoins(w, 1000);
    w.find("Coins")->setActive(true);
    w.advanceFrames(1);
    EXPECT_EQ(text(w, "Coins"), "2030");
    CurrencyManager::AddCoins(w, 1);
    EXPECT_EQ(text(w, "Coins"), "1031");

    // A destroyed label is off the list.
    w.destroy(w.find("Coins"));
    w.advanceFrames(1);
    EXPECT_EQ(CurrencyManager::onUpdate(w).size(), 0u);
    // A change with no subscriber left must still go through.
    CurrencyManager::AddCoins(w, 1);
}

TEST(Currency, PopupIsOneInstanceThatSurvivesSceneLoads) {
    Store s;
    vx::World w(s.options());
    ASSERT_TRUE(vx::loadSceneFromString(w, sceneOf(popup("Coins")), "first"));
    w.advanceFrames(1);
    // A Ref can be tested after the next load to learn whether the pop-up still exists, where a
    // raw pointer could dangle.
    vx::Ref<ShowCoins> first(ShowCoins::me(w));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->a.get(), w.find("Coins/Pop")->getComponent<vx::Animator>());

    // The next scene brings its own copy: the first one stays, the copy goes.
    ASSERT_TRUE(vx::loadSceneFromString(w, sceneOf(popup("Coins2")), "second"));
    w.advanceFrames(1);
    ASSERT_TRUE(first) << "the pop-up went with the first scene";
    EXPECT_EQ(ShowCoins::me(w), first.get());
    EXPECT_NE(w.find("Coins"), nullptr);
    EXPECT_EQ(w.find("Coins2"), nullptr);

    // Pop starts inactive, so this call has to activate it as well as set the text. The flag
    // decides whether the coin icon shows beside the label.
    first->SetTextCoin("+20", true);
    EXPECT_TRUE(w.find("Coins/Pop")->activeSelf());
    EXPECT_TRUE(w.find("Coins/Pop/Icon")->activeSelf());
    EXPECT_EQ(text(w, "Coins/Pop/Label"), "+20");
    first->SetTextCoin("Health +1", false);
    EXPECT_FALSE(w.find("Coins/Pop/Icon")->activeSelf());
    EXPECT_EQ(text(w, "Coins/Pop/Label"), "Health +1");
}

TEST(Currency, PopupShowsOneSecondOfGameTimeOrOfRealTimeWhenSlowed) {
    struct Case {
        float timeScale;
        vx::Animator::UpdateMode mode;
    };
    // At scale 0 game time stands still and the pop-up would never close; at 0.05 one game second
    // would last 20 real ones. Both rows therefore expect unscaled time.
    const Case cases[] = {{1.0f, vx::Animator::UpdateMode::Normal},
                          {0.0f, vx::Animator::UpdateMode::UnscaledTime},
                          {0.05f, vx::Animator::UpdateMode::UnscaledTime}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        Store s;
        vx::World w(s.options());
        ASSERT_TRUE(vx::loadSceneFromString(w, sceneOf(popup("Coins")), "popup"));
        w.advanceFrames(1, 0.02f);
        w.time().setTimeScale(c.timeScale);
        ShowCoins* pop = ShowCoins::me(w);
        vx::GameObject* shown = w.find("Coins/Pop");
        pop->SetTextCoin("+10", true);
        // Timeline in real seconds: shown at 0, restarted at 0.6, still visible at 1.5 and gone by
        // 1.65, which is 1.05 after the restart. Without the restart it would already have closed
        // at 1.0.
        w.advanceSeconds(0.6, 0.02f);
        // A second call restarts the second and replaces the text.
        pop->SetTextCoin("+20", true);
        w.advanceSeconds(0.9, 0.02f);
        EXPECT_TRUE(shown->activeSelf());
        EXPECT_EQ(text(w, "Coins/Pop/Label"), "+20");
        EXPECT_EQ(pop->a->updateMode, c.mode);
        w.advanceSeconds(0.15, 0.02f);
        EXPECT_FALSE(shown->activeSelf());
    }
}

// A valid store file may still hold any int: the counters saturate instead
// of wrapping (a won match on 2147483647 coins once saved -2147483609).
TEST(Currency, CountersSaturateAtTheirMaximumAndOutOfRangeValuesReadClamped) {
    Store s;
    vx::World w(s.options());
    vxtest::LogCapture log;
    // Both seeds lie outside the valid range, one on each side, and each counter warns once when
    // first read.
    prefs(w).setInt(keys::pref::Currency, 2147483647);
    prefs(w).setInt(keys::pref::Stars, -5);
    EXPECT_EQ(CurrencyManager::coins(w), stored::kMaxCount);
    EXPECT_EQ(CurrencyManager::stars(w), 0);
    EXPECT_EQ(log.warnings.size(), 2u);

    CurrencyManager::AddCoins(w, 30);
    EXPECT_EQ(CurrencyManager::coins(w), stored::kMaxCount);
    EXPECT_EQ(prefs(w).getInt(keys::pref::Currency), stored::kMaxCount);
    // The sum on the next line does not fit an int, so the addition has to saturate without first
    // overflowing.
    CurrencyManager::setStars(w, stored::kMaxCount - 1);
    CurrencyManager::AddStars(w, 2147483647);
    EXPECT_EQ(CurrencyManager::stars(w), stored::kMaxCount);
    CurrencyManager::ConsumeStars(w, 2147483647);
    EXPECT_EQ(CurrencyManager::stars(w), 0);
}

TEST(StoredValues, LevelStatesAndGameSpeedReadAsTheNearestValidValueWithOneWarning) {
    struct Case {
        int stored;
        int read;
    };
    // 5 and -1 lie just outside the range, while 0, 3 and 4 pass unchanged. The lowest int is
    // written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
    const Case levels[] = {{2147483647, keys::levelstate::Unlocked}, {5, keys::levelstate::Unlocked},
                           {-1, keys::levelstate::Locked}, {-2147483647 - 1, keys::levelstate::Locked},
                           {3, 3}, {0, 0}, {4, 4}};
    for (const Case& c : levels) {
        SCOPED_TRACE(c.stored);
        Store s;
        vx::World w(s.options());
        vxtest::LogCapture log;
        prefs(w).setInt("Classic1", c.stored);
        // Read twice on purpose: both reads give the corrected value, but the bad one is reported
        // only the first time.
        EXPECT_EQ(stored::levelState(w, "Classic1"), c.read);
        EXPECT_EQ(stored::levelState(w, "Classic1"), c.read);
        EXPECT_EQ(log.warnings.size(), c.stored == c.read ? 0u : 1u);
    }
    struct Speed {
        float stored;
        float read;
    };
    // Zero is a valid speed of its own, although 0.1 and -1 are both raised to the minimum. NaN
    // has no nearest value and reads as 1, while infinity reads as the maximum.
    const Speed speeds[] = {{3.4e38f, stored::kMaxGameSpeed}, {-1.0f, stored::kMinGameSpeed},
                            {std::numeric_limits<float>::infinity(), stored::kMaxGameSpeed},
                            {std::numeric_limits<float>::quiet_NaN(), 1.0f}, {0.1f, stored::kMinGameSpeed},
                            {1.5f, 1.5f}, {0.0f, 0.0f}};
    for (const Speed& c : speeds) {
        SCOPED_TRACE(c.stored);
        Store s;
        vx::World w(s.options());
        vxtest::LogCapture log;
        prefs(w).setFloat(keys::pref::GameSpeed, c.stored);
        EXPECT_EQ(stored::gameSpeed(w), c.read);
        // NaN compares unequal to everything, so its row expects a warning without a special case.
        const bool same = c.stored == c.read;
        EXPECT_EQ(log.warnings.size(), same ? 0u : 1u);
    }
}
