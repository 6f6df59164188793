// Task timing on the virtual clock and task ownership.
#include <gtest/gtest.h>

#include "platform/tasks/scheduler.h"
#include "support/recorder.h"

using namespace vx;

namespace {

// Its tasks write a label and the real time at each step, so a test can check both order and
// timing. Real time is used because it keeps running at time scale zero.
struct Timeline : Component {
    std::vector<std::pair<std::string, double>> marks;  // label, real time
    void mark(const char* what) { marks.emplace_back(what, world().time().realtimeSinceStartup()); }
    Task scaled(double s) {
        co_await waitSeconds(s);
        mark("scaled");
    }
    Task real(double s) {
        co_await waitRealSeconds(s);
        mark("real");
    }
    Task frames() {
        mark("f0");
        co_await nextFrame();
        mark("f1");
        co_await endOfFrame();
        mark("eof");
        co_await nextFrame();
        mark("f2");
    }
    Task inner() {
        co_await waitRealSeconds(0.5);
        mark("inner");
    }
    Task outer() {
        co_await inner();
        mark("outer");
    }
    bool flag = false;
    // The predicate reads the flag through the component, so a test can set it while the task is
    // already waiting.
    Task until() {
        co_await waitUntil([this] { return flag; });
        mark("until");
    }
    // Never ends by itself, so its ticks stop only when something outside stops the task. It waits
    // before it marks, so each frame adds one tick.
    Task forever() {
        for (;;) {
            co_await nextFrame();
            mark("tick");
        }
    }
    Task destroySelf() {
        co_await nextFrame();
        // The object dies while its own task is still running, so the coroutine must stay valid
        // until it reaches the next wait.
        world().destroyImmediate(&gameObject());
        // Nothing after this may touch the destroyed object; the task ends at its next wait.
        co_await nextFrame();
        // Reached only if the task is resumed after its owner was destroyed, and then it ends the
        // whole test program.
        std::abort();
    }
};

// Gives the time of the first mark with this label, or -1 if there is none. Real time does not go
// below zero, so -1 can't be mistaken for a mark.
double at(const Timeline& t, const std::string& what) {
    for (auto& [w, s] : t.marks)
        if (w == what) return s;
    return -1;
}

}  // namespace

TEST(Tasks, ScaledWaitsFreezeAtTimeScaleZeroRealWaitsDoNot) {
    World w;
    auto* t = w.createObject("t")->addComponent<Timeline>();
    w.time().setTimeScale(0);
    t->startTask(t->scaled(0.5));
    t->startTask(t->real(0.5));
    w.advanceSeconds(1.0);
    // A wait can end only on a frame, so it may come up to one frame of 1/60 second late. The tiny
    // extra allows for rounding.
    EXPECT_NEAR(at(*t, "real"), 0.5, 1.0 / 60 + 1e-6);
    EXPECT_EQ(at(*t, "scaled"), -1);
    w.time().setTimeScale(0.5);
    w.advanceSeconds(1.1);  // 0.5 scaled seconds take 1 real second at half speed
    // One second frozen plus one second at half speed makes 2.0. The run goes on to about 2.1 to
    // leave room for the last frame.
    EXPECT_NEAR(at(*t, "scaled"), 2.0, 1.0 / 60 + 1e-6);
}

TEST(Tasks, FramePhasesNestingAndPredicates) {
    World w;
    auto* t = w.createObject("t")->addComponent<Timeline>();
    t->startTask(t->frames());
    EXPECT_EQ(t->marks.size(), 1u) << "a task runs at once up to its first wait";
    // The first frame resumes the task for "f1" and again at its end for "eof"; the second frame
    // brings "f2".
    w.frame(0.1f);
    w.frame(0.1f);
    std::vector<std::string> order;
    for (auto& m : t->marks) order.push_back(m.first);
    EXPECT_EQ(order, (std::vector<std::string>{"f0", "f1", "eof", "f2"}));
    EXPECT_NEAR(at(*t, "f1"), at(*t, "eof"), 1e-9) << "end of frame is the same frame";

    t->marks.clear();
    t->startTask(t->outer());
    t->startTask(t->until());
    // Still short of the inner task's 0.5 seconds, and the flag is false, so neither task may have
    // marked anything.
    w.advanceSeconds(0.25, 0.1f);
    EXPECT_TRUE(t->marks.empty());
    // The predicate holds from the next frame on, while the inner wait still has time to run, so
    // "until" comes first.
    t->flag = true;
    w.advanceSeconds(0.3, 0.1f);
    ASSERT_EQ(t->marks.size(), 3u);
    EXPECT_EQ(t->marks[0].first, "until");
    EXPECT_EQ(t->marks[1].first, "inner");
    EXPECT_EQ(t->marks[2].first, "outer");
    EXPECT_DOUBLE_EQ(t->marks[1].second, t->marks[2].second) << "the outer task goes on as the inner one ends";
}

TEST(Tasks, OwnershipDeactivationDestructionAndDisabling) {
    World w;
    GameObject* o = w.createObject("o");
    auto* t = o->addComponent<Timeline>();
    t->startTask(t->forever());
    w.advanceFrames(3);
    EXPECT_EQ(t->marks.size(), 3u);
    t->setEnabled(false);
    w.advanceFrames(2);
    EXPECT_EQ(t->marks.size(), 5u) << "disabling the component alone does not stop its tasks";
    // The count has to stay at 5 through four more frames, two inactive and two active again. The
    // scheduler's zero shows that the task was dropped and not just paused.
    o->setActive(false);
    w.advanceFrames(2);
    o->setActive(true);
    w.advanceFrames(2);
    EXPECT_EQ(t->marks.size(), 5u) << "deactivation stops them for good";
    EXPECT_EQ(w.scheduler().activeCount(), 0u);

    // The component is still disabled from above, yet tasks can be started on it. This one must go
    // when the other destroys their shared owner.
    t->startTask(t->forever());
    EXPECT_EQ(t->startTask(t->destroySelf()) != 0, true);
    w.advanceFrames(3);
    EXPECT_EQ(w.scheduler().activeCount(), 0u);
    // The object and its component are gone by now, so the checks go through the world and leave
    // the old pointers alone.
    EXPECT_EQ(w.find("o"), nullptr);
}
