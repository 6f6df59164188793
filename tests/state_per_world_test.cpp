// Match flags, scene flags and instance slots belong to one world: two worlds
// in one process never see each other's, and a world keeps its own across
// scene loads.
#include <gtest/gtest.h>

#include "fx/SlowMotionScript.h"
#include "match/GUIManager.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "state/BadLogic.h"

namespace {

const char* kMatch = R"({"objects": [
  {"name": "GUI", "components": [{"type": "GUIManager", "modeBoxer": true, "TwoPlayerSolo": true}]},
  {"name": "Slow", "components": [{"type": "SlowMotionScript"}]}]})";
const char* kPlain = R"({"objects": [{"name": "GUI", "components": [{"type": "GUIManager"}]}]})";
const char* kEmpty = R"({"objects": [{"name": "Floor"}]})";

TEST(StatePerWorld, TwoWorldsKeepTheirOwnFlagsAndSlots) {
    vx::World a, b;
    ASSERT_TRUE(vx::loadSceneFromString(a, kMatch, "match"));
    ASSERT_TRUE(vx::loadSceneFromString(b, kPlain, "plain"));
    a.advanceFrames(1);
    b.advanceFrames(1);
    BadLogic::of(a).win = true;
    BadLogic::of(a).ranger = 2;

    EXPECT_TRUE(GUIManager::flags(a).modeBoxer);
    EXPECT_TRUE(GUIManager::flags(a).TwoPlayerSolo);
    EXPECT_FALSE(GUIManager::flags(b).modeBoxer);
    EXPECT_FALSE(GUIManager::flags(b).TwoPlayerSolo);
    EXPECT_FALSE(BadLogic::of(b).win);
    EXPECT_FLOAT_EQ(BadLogic::of(b).ranger, 0.8f);
    EXPECT_EQ(SlowMotionScript::Instance(a), a.find("Slow")->getComponent<SlowMotionScript>());
    EXPECT_EQ(SlowMotionScript::Instance(b), nullptr);
    EXPECT_EQ(GUIManager::Instance(a), a.find("GUI")->getComponent<GUIManager>());
    EXPECT_EQ(GUIManager::Instance(b), b.find("GUI")->getComponent<GUIManager>());

    // A scene load inside one world keeps its values; the slots of the
    // objects that went with the old scene read empty.
    ASSERT_TRUE(vx::loadSceneFromString(a, kEmpty, "empty"));
    a.advanceFrames(1);
    EXPECT_TRUE(BadLogic::of(a).win);
    EXPECT_FLOAT_EQ(BadLogic::of(a).ranger, 2);
    EXPECT_TRUE(GUIManager::flags(a).modeBoxer);
    EXPECT_EQ(SlowMotionScript::Instance(a), nullptr);
    EXPECT_EQ(GUIManager::Instance(a), nullptr);

    // The next controller read starts the scene flags over.
    ASSERT_TRUE(vx::loadSceneFromString(a, kPlain, "plain"));
    EXPECT_FALSE(GUIManager::flags(a).modeBoxer);
    EXPECT_FALSE(GUIManager::flags(a).TwoPlayerSolo);
}

}  // namespace
