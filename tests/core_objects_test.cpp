// Object tree, transforms, lookups, copies and scene switches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/data/scenes.h"
#include "support/recorder.h"
#include "support/scratch.h"

using namespace vx;
using vxtest::Recorder;

// The parent sits at (10, 0), turned by 90 degrees and scaled by 2, so a wrong order of scale,
// rotation and translation shows up in the child's world position.
TEST(Transforms, WorldPoseComposesAndReparentingKeepsWhatIsAsked) {
    World w;
    GameObject* parent = w.createObject("parent");
    parent->transform().setPosition({10, 0});
    parent->transform().setRotation(90);
    parent->transform().setLocalScale({2, 2, 1});
    GameObject* child = w.createObject("child", parent);
    child->transform().setLocalPosition({1, 0});
    // Local (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2) and then moved by (10, 0),
    // which gives (10, 2).
    Vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(child->transform().rotation(), 90, 1e-4);

    // Setting a world position has to undo the parent's pose, so the local position changes while
    // the parent stays where it is.
    child->transform().setPosition({0, 0});
    Vec3 local = child->transform().localPosition();
    EXPECT_NEAR(local.x, 0, 1e-4);
    EXPECT_NEAR(local.y, 5, 1e-4);  // (-10, 0) rotated back by -90 and halved

    GameObject* other = w.createObject("other");
    // With true the world pose is kept. The new parent has no scale of its own, so the child's
    // local scale must take over the 2 it used to inherit.
    child->transform().setParent(&other->transform(), true);
    EXPECT_NEAR(child->transform().position().x, 0, 1e-4);
    EXPECT_NEAR(child->transform().position().y, 0, 1e-4);
    EXPECT_NEAR(child->transform().localScale().x, 2, 1e-4);
    // With false the local values are kept instead: local (0, 0) carries over, which puts the
    // child on the parent's origin at (10, 0) in the world.
    child->transform().setParent(&parent->transform(), false);
    EXPECT_NEAR(child->transform().localPosition().x, 0, 1e-4);
    EXPECT_NEAR(child->transform().localPosition().y, 0, 1e-4);
    // Each move must take the child out of the old parent's list as well as add it to the new one.
    EXPECT_EQ(parent->children().size(), 1u);
    EXPECT_TRUE(other->children().empty());
}

TEST(Lookups, ByTagNamePathAndType) {
    World w;
    // Later lines dereference what find returns, so a scene that fails to load has to end the test
    // here.
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [
      {"name": "Fighter", "tag": "Player", "children": [
        {"name": "Torso", "tag": "BODY", "components": [{"type": "Recorder"}], "children": [
          {"name": "Head", "tag": "HEAD", "components": [{"type": "Recorder", "label": "head"}]}]},
        {"name": "Hidden", "tag": "BODY", "active": false}]},
      {"name": "Enemy", "tag": "Enemy"},
      {"name": "Enemy", "tag": "Enemy"}
    ]})"));
    EXPECT_EQ(w.findWithTag("Player"), w.find("Fighter"));
    EXPECT_EQ(w.findAllWithTag("Enemy").size(), 2u);
    // Torso and Hidden both carry this tag, but Hidden is inactive, so one is left.
    EXPECT_EQ(w.findAllWithTag("BODY").size(), 1u) << "inactive objects are not found by tag";
    GameObject* head = w.find("Fighter/Torso/Head");
    ASSERT_NE(head, nullptr);
    // On an object the path starts below that object, while the world's find starts at a root
    // name.
    EXPECT_EQ(w.find("Fighter")->findChild("Torso/Head"), head);
    // Each ".." climbs one level: from Head to Torso, then to Fighter.
    EXPECT_EQ(head->findChild("../.."), w.find("Fighter"));
    // The search upwards begins with the object itself, so Head's own Recorder wins over the one
    // on Torso.
    EXPECT_EQ(head->getComponentInParent<Recorder>()->label, "head");
    EXPECT_EQ(w.find("Fighter/Torso")->getComponentInParent<Recorder>()->label, "");
    // Fighter has no Recorder, so the search goes down and must meet Torso's before the deeper one
    // on Head.
    EXPECT_EQ(w.find("Fighter")->getComponentInChildren<Recorder>(), w.find("Fighter/Torso")->getComponent<Recorder>());
    EXPECT_EQ(w.find("Fighter")->getComponentsInChildren<Recorder>().size(), 2u);
    EXPECT_EQ(w.findObjectsOfType<Recorder>().size(), 2u);
    EXPECT_EQ(w.find("Fighter/Nope"), nullptr);
}

TEST(Instantiate, ReferencesInsideTheCopyPointIntoTheCopy) {
    World w;
    // The three targets cover the three cases: from the root down into the tree, from a child out
    // of the tree, and from the deepest child back up to the root.
    ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects": [
      {"name": "Outside"},
      {"name": "Rig", "components": [{"type": "Recorder", "target": "Rig/Arm/Hand"}], "children": [
        {"name": "Arm", "components": [{"type": "Recorder", "target": "Outside"}], "children": [
          {"name": "Hand", "components": [{"type": "Recorder", "target": "Rig"}]}]}]}
    ]})"));
    GameObject* rig = w.find("Rig");
    GameObject* copy = vx::instantiate(w, *rig, Vec3{5, 1, 0}, 30.0f);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, rig);
    // The expected hand is looked up from the copy, because the original holds an arm and a hand
    // with the same names.
    EXPECT_EQ(copy->getComponent<Recorder>()->target.get(), copy->findChild("Arm/Hand"));
    EXPECT_EQ(copy->findChild("Arm")->getComponent<Recorder>()->target.get(), w.find("Outside"))
        << "a reference out of the copied tree keeps its target";
    EXPECT_EQ(copy->findChild("Arm/Hand")->getComponent<Recorder>()->target.get(), copy);
    EXPECT_NEAR(copy->transform().position().x, 5, 1e-5);
    EXPECT_NEAR(copy->transform().rotation(), 30, 1e-4);
    EXPECT_EQ(rig->getComponent<Recorder>()->target.get(), rig->findChild("Arm/Hand")) << "the original is untouched";
}

TEST(Scenes, LoadTakesEffectAtEndOfFrameAndKeptObjectsSurvive) {
    vxtest::ScratchDir dir("scenes");
    // The order in this list gives the scene indices: Start is 0 and Level_1 is 1.
    dir.write("build.json", R"({"scenes": ["Start", "Level_1"]})");
    dir.write("scenes/Start.json", R"({"objects": [{"name": "Menu", "components": [{"type": "Recorder"}]},
                                                   {"name": "Keeper", "components": [{"type": "Recorder"}]},
                                                   {"name": "Hud", "components": [{"type": "Recorder"}]}]})");
    dir.write("scenes/Level_1.json", R"({"objects": [{"name": "Arena"}]})");
    World w(dir.assets());
    ASSERT_TRUE(vx::loadSceneNow(w, "Start"));
    EXPECT_EQ(w.activeSceneIndex(), 0);
    // A Ref turns false once its object is destroyed, so the checks after the switch can ask about
    // objects that may be gone, where a raw pointer would dangle.
    Ref<GameObject> keeper(w.find("Keeper"));
    Ref<GameObject> menu(w.find("Menu"));
    w.dontDestroyOnLoad(keeper.get());
    // Runs one frame in the old scene before the log is cleared, so the expected list below holds
    // just the calls of the frame that switches.
    w.frame(1 / 60.0f);
    vxtest::calls().clear();
    w.loadScene(1);
    EXPECT_TRUE(menu) << "a load waits for the end of the frame";
    w.frame(1 / 60.0f);
    EXPECT_FALSE(menu);
    EXPECT_TRUE(keeper);
    EXPECT_NE(w.find("Arena"), nullptr);
    EXPECT_EQ(w.activeSceneName(), "Level_1");
    EXPECT_EQ(w.activeSceneIndex(), 1);
    // The old scene still gets its full update in scene order. After that, both doomed objects are
    // disabled before either is destroyed, and Keeper gets neither call. Arena has no Recorder and
    // adds nothing.
    std::vector<std::string> expected = {"Menu.update", "Keeper.update", "Hud.update",
                                         "Menu.disable", "Hud.disable", "Menu.destroy", "Hud.destroy"};
    EXPECT_EQ(vxtest::calls(), expected);
}
