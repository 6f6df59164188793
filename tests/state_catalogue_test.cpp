// The story-mode catalogue and the current selection: the names of level
// scenes and progress keys, the shipped catalogue and its chaining, the
// lookups and their fall-backs, and a catalogue registered for a level
// started without the menu.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "state/RAMMode.h"
#include "state/SelectModeManager.h"
#include "state/keys.h"
#include "support/scratch.h"

namespace {

const char* kEmpty = R"({"objects": [{"name": "Floor"}]})";

// A mode screen with a small catalogue of its own; the last entry's keyNext
// is configured, the others' are stale and get chained.
const char* kMenu = R"({"objects": [
  {"name": "Modes", "components": [{"type": "SelectModeManager", "modeINFO": [
    {"keyMode": "A", "nameUI": "Alpha", "maxLevel": 3, "price": 0, "keyNext": "stale"},
    {"keyMode": "B", "nameUI": "Beta", "maxLevel": 5, "price": 10},
    {"keyMode": "C", "nameUI": "Gamma", "maxLevel": 2, "price": 20, "keyNext": "Menu"}]}]}]})";

}  // namespace

TEST(Catalogue, SceneNamesAndProgressKeysAreConcatenations) {
    struct Case {
        const char* mode;
        int level;
        const char* scene;
        const char* levelKey;
        const char* missionKey;  // mission A
    };
    const Case cases[] = {
        {"Classic", 1, "Classic_1", "Classic1", "Classic1MissionA"},
        {"Classic", 10, "Classic_10", "Classic10", "Classic10MissionA"},
        {"Classic", 12, "Classic_12", "Classic12", "Classic12MissionA"},
        {"Gravity", 8, "Gravity_8", "Gravity8", "Gravity8MissionA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(keys::scene::level(c.mode, c.level), c.scene);
        EXPECT_EQ(keys::pref::level(c.mode, c.level), c.levelKey);
        EXPECT_EQ(keys::pref::mission(c.mode, c.level, 'A'), c.missionKey);
    }
    EXPECT_EQ(keys::pref::mission("Axe", 3, 'C'), "Axe3MissionC");
    EXPECT_EQ(keys::pref::unlocked("Classic"), "Classicunlocked");
    EXPECT_EQ(keys::pref::story(7), "story-7");
}

TEST(Catalogue, SelectionStartsFromItsDefaultsInEveryWorld) {
    vx::World a, b;
    RAMMode& r = RAMMode::of(a);
    EXPECT_EQ(r.nameMode, "Classic");
    EXPECT_EQ(r.nameLevel, "1");
    EXPECT_EQ(r.nameUI, "Classic");
    EXPECT_EQ(r.keyModeNext, "");
    EXPECT_EQ(r.maxlevel, 0);
    EXPECT_TRUE(r.replay);
    EXPECT_FALSE(r.replayLevel);
    EXPECT_TRUE(r.MODEINFOS.empty());
    r.nameMode = "Axe";
    ASSERT_TRUE(vx::loadSceneFromString(a, kEmpty, "empty"));
    EXPECT_EQ(RAMMode::of(a).nameMode, "Axe");
    EXPECT_EQ(RAMMode::of(b).nameMode, "Classic");
}

TEST(Catalogue, ShippedCatalogueChainsTenModesInUnlockOrder) {
    vxtest::LogCapture log;
    vx::World w;
    ASSERT_TRUE(vx::loadSceneFromString(w, kEmpty, "Classic_2"));
    ASSERT_NE(SelectModeManager::ensureCatalogue(w), nullptr);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    const auto& modes = RAMMode::of(w).MODEINFOS;
    ASSERT_EQ(modes.size(), 10u);

    EXPECT_EQ(modes.front().keyMode, keys::mode::Classic);
    EXPECT_EQ(modes.front().price, 0);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const MODEINFO& m = modes[i];
        SCOPED_TRACE(m.keyMode);
        EXPECT_TRUE(seen.insert(m.keyMode).second) << "mode key twice";
        EXPECT_FALSE(m.nameUI.empty());
        EXPECT_GE(m.maxLevel, 1);
        EXPECT_LE(m.maxLevel, 15);
        EXPECT_TRUE(m.imageMode) << "no picture";
        if (i + 1 < modes.size()) {
            EXPECT_EQ(m.keyNext, modes[i + 1].keyMode);
            EXPECT_LT(m.price, modes[i + 1].price) << "unlock prices rise";
        }
    }
    // Story 10 is the last: nothing follows it.
    EXPECT_EQ(modes.back().keyNext, "");
    // The mode after story 7 is the one the next-mode flow names in code.
    const MODEINFO& gravity = modes[7];
    EXPECT_EQ(modes[6].keyNext, keys::mode::Gravity);
    EXPECT_EQ(gravity.keyMode, keys::mode::Gravity);
    EXPECT_EQ(gravity.nameUI, keys::mode::GravityTitle);
    EXPECT_EQ(gravity.maxLevel, keys::mode::GravityLevels);
    EXPECT_EQ(gravity.keyNext, keys::mode::Cowboy);

    // The catalogue stays registered when the scene that held it is gone.
    ASSERT_TRUE(vx::loadSceneFromString(w, kEmpty, "Classic_3"));
    w.advanceFrames(1);
    EXPECT_EQ(SelectModeManager::Instance(w), nullptr);
    EXPECT_EQ(RAMMode::_MODEINFO(w, "Cowboy").nameUI, "Cowboy");
    EXPECT_EQ(RAMMode::_MODEINFO(w, "Gravity").keyNext, "Cowboy");
}

TEST(Catalogue, LookupsFallBackAsTheirCallersExpect) {
    vx::World w;
    // Before any successful lookup: a blank entry.
    EXPECT_EQ(RAMMode::_MODEINFO(w, "B").keyMode, "");
    ASSERT_TRUE(vx::loadSceneFromString(w, kMenu, "Start"));
    w.advanceFrames(1);
    SelectModeManager* m = SelectModeManager::Instance(w);
    ASSERT_NE(m, nullptr);

    // Chained: each entry names the next one; the last keeps its own value.
    EXPECT_EQ(m->GetKeyNextMode("A"), "B");
    EXPECT_EQ(m->GetKeyNextMode("B"), "C");
    EXPECT_EQ(m->GetKeyNextMode("C"), "Menu");
    EXPECT_EQ(RAMMode::_MODEINFO(w, "A").keyNext, "B");

    // An unknown key gives a blank entry, not the first one.
    MODEINFO blank = m->GetInfoMode("Q");
    EXPECT_EQ(blank.keyMode, "");
    EXPECT_EQ(blank.nameUI, "");
    EXPECT_EQ(blank.maxLevel, 0);
    EXPECT_FALSE(blank.imageMode);
    EXPECT_EQ(m->GetKeyNextMode("Q"), "");
    EXPECT_EQ(m->GetInfoMode("B").nameUI, "Beta");

    // _MODEINFO: an unknown (or differently cased) key returns the entry of
    // the previous successful lookup.
    EXPECT_EQ(RAMMode::_MODEINFO(w, "B").nameUI, "Beta");
    EXPECT_EQ(RAMMode::_MODEINFO(w, "Q").nameUI, "Beta");
    EXPECT_EQ(RAMMode::_MODEINFO(w, "c").nameUI, "Beta");
    EXPECT_EQ(RAMMode::of(w).CURMODEINFO.keyMode, "B");

    // With a live manager ensureCatalogue uses it and adds no template.
    const std::size_t objects = w.objectCount();
    EXPECT_EQ(SelectModeManager::ensureCatalogue(w), m);
    EXPECT_EQ(w.objectCount(), objects);
    EXPECT_EQ(RAMMode::of(w).MODEINFOS.size(), 3u);
}

TEST(Catalogue, BadEntryFieldIsReportedWithItsPath) {
    vxtest::LogCapture log;
    vx::World w;
    const char* bad = R"({"objects": [{"name": "Modes", "components": [{"type": "SelectModeManager",
        "modeINFO": [{"keyMode": "A"}, {"keyMode": "B", "levels": 3}]}]}]})";
    ASSERT_TRUE(vx::loadSceneFromString(w, bad, "bad"));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("modeINFO/1"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("levels"), std::string::npos) << log.errors[0];
    EXPECT_EQ(w.find("Modes")->getComponent<SelectModeManager>(), nullptr);
}
