// Lifecycle order of components across scene load, activation, copies,
// enable/disable and destruction.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/data/scenes.h"
#include "support/recorder.h"

using namespace vx;
using vxtest::calls;
using vxtest::Recorder;

namespace {

// Checks the order in which component hooks run by comparing the calls() list that Recorder
// components fill with an expected sequence. The table test gives each row a fresh World, loads
// kScene, runs the row's action and compares the whole list, order included. The remaining tests
// build their objects by hand and use small local components or Ref handles to check fixed steps,
// scaled time and the moment a handle reads empty. In kScene, B is a child of A and C starts
// inactive, so C stays out of the calls until a row activates it.
const char* kScene = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder"}],
   "children": [{"name": "B", "components": [{"type": "Recorder"}]}]},
  {"name": "C", "active": false, "components": [{"type": "Recorder"}]}
]})";

struct Scenario {
    const char* name;
    std::function<void(World&)> act;
    std::vector<std::string> expected;
    bool includeLoad = false;  // the expected calls start with the scene load's
};

Recorder* rec(World& w, const char* path) { return w.find(path)->getComponent<Recorder>(); }

}  // namespace

TEST(Lifecycle, OrderOfHooksPerScenario) {
    std::vector<Scenario> table = {
        {"scene load creates and enables every active component before any start",
         [](World&) {},
         {"A.create", "A.enable", "B.create", "B.enable"},
         true},
        {"the first frame starts, then updates",
         [](World& w) { w.frame(1 / 60.0f); },
         {"A.start", "B.start", "A.update", "B.update"}},
        {"activating later creates, enables; the next frame starts",
         [](World& w) {
             // This frame uses up the start calls and the first updates, so after the clear the
             // list holds just what the following steps cause. Without it A.start and B.start
             // would mix into the expected sequence.
             w.frame(1 / 60.0f);
             calls().clear();
             w.find("C")->setActive(true);
             w.frame(1 / 60.0f);
         },
         {"C.create", "C.enable", "C.start", "A.update", "B.update", "C.update"}},
        {"disabling and enabling a component calls disable/enable only",
         [](World& w) {
             w.frame(1 / 60.0f);
             calls().clear();
             rec(w, "A")->setEnabled(false);
             rec(w, "A")->setEnabled(true);
         },
         {"A.disable", "A.enable"}},
        {"deactivating a parent disables its subtree",
         [](World& w) {
             w.frame(1 / 60.0f);
             calls().clear();
             w.find("A")->setActive(false);
             // With A inactive, B is inactive through its parent and C was inactive from the load,
             // so this frame adds nothing between the disable and enable calls.
             w.frame(1 / 60.0f);
             w.find("A")->setActive(true);
         },
         {"A.disable", "B.disable", "A.enable", "B.enable"}},
        {"destroy runs at the end of the frame: disable all, then destroy all",
         [](World& w) {
             w.frame(1 / 60.0f);
             calls().clear();
             w.destroy(w.find("A"));
             w.frame(1 / 60.0f);
         },
         {"A.update", "B.update", "A.disable", "B.disable", "A.destroy", "B.destroy"}},
        {"an object destroyed by another's update still updates that frame",
         [](World& w) {
             w.frame(1 / 60.0f);
             // The action runs inside A's update, before B's turn in the same frame. B.update
             // still follows, B is torn down at the end of that frame, and the second frame
             // records A.update alone.
             rec(w, "A")->onUpdateAction = [](Recorder& r) { r.world().destroy(r.world().find("A/B")); };
             calls().clear();
             w.frame(1 / 60.0f);
             w.frame(1 / 60.0f);
         },
         {"A.update", "B.update", "B.disable", "B.destroy", "A.update"}},
        {"a copy is created and enabled at once, started next frame",
         [](World& w) {
             w.frame(1 / 60.0f);
             calls().clear();
             GameObject* copy = vx::instantiate(w, *w.find("A"));
             copy->setName("A2");
             // The label changes only after instantiate has returned, so the copy's create and
             // enable are recorded under the copied label A, and A2 first shows up in its start.
             // The copied child keeps the label B, which is why B appears twice in the starts and
             // updates.
             copy->getComponent<Recorder>()->label = "A2";
             w.frame(1 / 60.0f);
         },
         {"A.create", "A.enable", "B.create", "B.enable", "A2.start", "B.start", "A.update", "B.update",
          "A2.update", "B.update"}},
        {"a disabled component is created but neither enabled nor started",
         [](World& w) {
             GameObject* o = w.createObject("D");
             // Deactivating first holds back D's create call until setActive(true). By then the
             // component is disabled, so activation yields D.create without an enable.
             o->setActive(false);
             auto* r = o->addComponent<Recorder>();
             r->setEnabled(false);
             o->setActive(true);
             w.frame(1 / 60.0f);
         },
         {"D.create", "A.start", "B.start", "A.update", "B.update"}},
    };
    for (auto& s : table) {
        SCOPED_TRACE(s.name);
        // The list is shared by the rows and outlives each row's World, so anything the previous
        // row left behind must go before this load.
        calls().clear();
        World w;
        ASSERT_TRUE(vx::loadSceneFromString(w, kScene));
        if (!s.includeLoad) calls().clear();
        s.act(w);
        EXPECT_EQ(calls(), s.expected);
    }
}

TEST(Lifecycle, StartRunsBeforeTheFirstFixedStep) {
    struct FixedProbe : Component {
        bool startedFirst = false, sawFixed = false;
        // Both flags begin false, so a start that comes after a fixed step and a start that never
        // comes both fail the test.
        void onStart() override { startedFirst = !sawFixed; }
        void onFixedUpdate() override { sawFixed = true; }
    };
    World w;
    auto* p = w.createObject("p")->addComponent<FixedProbe>();
    w.frame(0.05f);
    // Confirms that the 0.05 s frame contained a fixed step; otherwise startedFirst would say
    // nothing about the order.
    EXPECT_TRUE(p->sawFixed);
    EXPECT_TRUE(p->startedFirst);
}

TEST(Lifecycle, FixedStepsFollowScaledTime) {
    struct Counter : Component {
        int n = 0;
        void onFixedUpdate() override { ++n; }
    };
    struct Case {
        float timeScale, fixedStep, seconds;
        int expected;
    };
    // The expected count is seconds times timeScale divided by fixedStep, for example 1 * 0.5 /
    // 0.01 = 50 and 1 * 0.05 / 0.001 = 50.
    std::vector<Case> table = {
        {1.0f, 0.02f, 1.0f, 50},   // 50 steps a second
        {0.5f, 0.01f, 1.0f, 50},   // step length follows the scale: same count, half the time each
        {0.0f, 0.0f, 1.0f, 0},     // frozen
        {0.05f, 0.001f, 1.0f, 50}, // slow motion
    };
    for (auto& c : table) {
        World w;
        auto* k = w.createObject("k")->addComponent<Counter>();
        w.time().setTimeScale(c.timeScale);
        w.time().setFixedDeltaTime(c.fixedStep);
        w.advanceSeconds(c.seconds);
        // The margin of one step allows for rounding when float frame times add up close to a step
        // boundary.
        EXPECT_NEAR(k->n, c.expected, 1) << "scale " << c.timeScale;
    }
}

TEST(Handles, ReadEmptyOnceTheTargetIsDestroyed) {
    World w;
    GameObject* o = w.createObject("o");
    auto* r = o->addComponent<Recorder>();
    Ref<GameObject> ro(o);
    Ref<Recorder> rr(r);
    // A handle to a derived type converts to a handle to its base, and the converted one must read
    // empty together with the other two.
    Ref<Component> rc = rr;
    EXPECT_EQ(ro.get(), o);
    EXPECT_EQ(rc.get(), r);
    w.destroy(o);
    EXPECT_TRUE(ro) << "destroy takes effect at the end of the frame";
    w.frame(1 / 60.0f);
    // The raw pointers o and r do not follow the destruction, so from here on the checks go
    // through the handles and a lookup by name.
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rr);
    EXPECT_FALSE(rc);
    EXPECT_EQ(w.find("o"), nullptr);
}

TEST(Handles, DelayedDestroyCountsScaledTime) {
    World w;
    Ref<GameObject> o(w.createObject("o"));
    // The delay is one second of scaled time. Two seconds at scale 0 count as nothing, then 0.9
    // leaves it pending and 0.9 + 0.2 = 1.1 passes it.
    w.destroy(o.get(), 1.0f);
    w.time().setTimeScale(0);
    w.advanceSeconds(2);
    EXPECT_TRUE(o) << "frozen time holds a delayed destruction";
    w.time().setTimeScale(1);
    w.advanceSeconds(0.9);
    EXPECT_TRUE(o);
    w.advanceSeconds(0.2);
    EXPECT_FALSE(o);
}
