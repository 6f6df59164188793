// Slow motion and zoom: how long hits and deaths hold the slow time scale,
// the physics step that follows the scale, the frozen level start with its
// opening zoom, and the zoom modes driven by the follow camera's verdict.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fx/SlowMotionScript.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/render/camera.h"
#include "state/BadLogic.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Fixture {
    vx::World world;
    SlowMotionScript* slow = nullptr;
    vx::Camera* cam = nullptr;

    explicit Fixture(const std::string& slowFields = "") {
        const std::string scene = R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
           "components": [{"type": "Camera", "orthographicSize": 10}]},
          {"name": "Slow", "components": [{"type": "SlowMotionScript", "ortgSizeMin": 12, "ortgSizeMax": 18,
            "ortgSizeNormal": 14, "smooth": 0.05, "speedZoomOut": 2)" +
                                  slowFields + "}]}]}";
        const int errors = vx::log::errorCount();
        EXPECT_TRUE(vx::loadSceneFromString(world, scene, "slow motion fixture"));
        EXPECT_EQ(vx::log::errorCount(), errors);
        world.advanceFrames(1, kFrame);
        slow = world.find("Slow")->getComponent<SlowMotionScript>();
        cam = world.find("Main Camera")->getComponent<vx::Camera>();
    }
    double now() const { return world.time().realtimeSinceStartup(); }
    // The level has started: the countdown cleared camstart and the GUI
    // controller restored the time scale.
    void start() {
        slow->camstart = false;
        world.time().setTimeScale(slow->timeScale);
    }
    void frame() { world.advanceFrames(1, kFrame); }
};

TEST(SlowMotion, FirstActivationFreezesTheLevel) {
    Fixture f;
    EXPECT_EQ(SlowMotionScript::Instance(f.world), f.slow);
    EXPECT_EQ(f.slow->cam.get(), f.cam);
    EXPECT_FLOAT_EQ(f.cam->orthographicSize, 16);
    EXPECT_FLOAT_EQ(f.slow->ortgSizeMax, 20);
    EXPECT_TRUE(f.slow->camstart);
    EXPECT_EQ(f.world.time().timeScale(), 0);
    f.world.advanceSeconds(1, kFrame);
    EXPECT_EQ(f.world.time().timeScale(), 0);
    EXPECT_FLOAT_EQ(f.cam->orthographicSize, 16);
}

// How long slow motion lasts (real seconds from the first hit to the first
// frame back at normal time) for a run of hits `every` seconds apart for
// `hitsFor` seconds, optionally a death, at a level time scale of 0.8. Every
// frame also checks the scale (a death's 0.2 while it runs, the hits' 0.05
// otherwise) and that the physics step follows it; a death closes the camera
// in to its death size.
TEST(SlowMotion, HitsAndDeathsHoldSlowMotionForTheirCheckPeriods) {
    struct Case {
        const char* what;
        double every, hitsFor;
        bool death;
        double minEnd, maxEnd;  // after the first hit
    };
    const Case cases[] = {
        {"one hit: one check period", 0, 0, false, 0.2, 0.2 + kFrame},
        // Last hit at 1.0; the check at or after it sees it, the next ends it.
        {"a hit every 0.1 s for 1 s: on throughout, then one more period", 0.1, 1.0, false, 1.2, 1.4 + kFrame},
        {"a death alone: its full second", 0, 0, true, 1.0, 1.0 + kFrame},
        {"a death with hits every 0.1 s for 0.5 s: still one second", 0.1, 0.5, true, 1.0, 1.0 + kFrame},
        // Hits still coming when the death ends carry the slow motion on.
        {"a death with hits for 1.5 s: the hits' periods follow", 0.1, 1.5, true, 1.6, 1.8 + kFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(R"(, "timeScale": 0.8)");
        f.start();
        f.frame();
        const double t0 = f.now();
        f.slow->_SlowOnHit();
        if (c.death) {
            f.slow->_slowOnDeath();
            EXPECT_FLOAT_EQ(f.world.time().timeScale(), 0.2f);
        }
        double nextHit = c.every > 0 ? t0 + c.every : 1e9;
        double ended = -1;
        double deathSlow = 0;  // real seconds at the death's scale
        float closest = f.cam->orthographicSize;
        while (f.now() - t0 < 3) {
            // The per-frame step sets the scale before the checks run.
            const bool wasSlow = f.slow->slowOnHit;
            const bool wasDeath = f.slow->slowDeath;
            f.frame();
            const float scale = f.world.time().timeScale();
            ASSERT_EQ(f.world.time().fixedDeltaTime(), 0.02f * scale);
            ASSERT_FLOAT_EQ(scale, wasDeath ? 0.2f : wasSlow ? 0.05f : 0.8f) << "at " << f.now() - t0;
            if (wasDeath) deathSlow += kFrame;
            closest = std::min(closest, f.cam->orthographicSize);
            if (!wasSlow && ended < 0) ended = f.now() - t0;
            if (c.every > 0 && f.now() >= nextHit - 1e-9 && f.now() - t0 <= c.hitsFor + 1e-9) {
                ASSERT_TRUE(f.slow->slowOnHit) << "slow motion ended while hits came, at " << f.now() - t0;
                f.slow->_SlowOnHit();
                nextHit += c.every;
            }
        }
        // The first frame at normal time is the one after the ending check.
        ASSERT_GT(ended, 0);
        EXPECT_GE(ended - kFrame, c.minEnd - 1e-6);
        EXPECT_LE(ended - kFrame, c.maxEnd + 1e-6);
        EXPECT_FALSE(f.slow->slowDeath);
        EXPECT_EQ(f.slow->countSlowOnHit, 0);
        EXPECT_EQ(f.slow->countSlowOnHitLate, 0);
        if (c.death) {
            EXPECT_GE(deathSlow, 1.0 - 1e-6) << "a death is watched for a second of real time";
            EXPECT_FLOAT_EQ(closest, f.slow->ortgSizeDeath);
        }
    }
}

TEST(SlowMotion, ALaterDeathHoldsItsOwnFullTime) {
    Fixture f(R"(, "timeScale": 1)");
    f.start();
    f.frame();
    f.slow->_SlowOnHit();
    f.slow->_slowOnDeath();
    f.world.advanceSeconds(0.6, kFrame);
    f.slow->_SlowOnHit();
    f.slow->_slowOnDeath();
    f.world.advanceSeconds(0.9, kFrame);
    EXPECT_TRUE(f.slow->slowDeath) << "the first death's end cut the second one short";
    EXPECT_FLOAT_EQ(f.world.time().timeScale(), 0.2f);
    f.world.advanceSeconds(0.2, kFrame);
    EXPECT_FALSE(f.slow->slowOnHit);
    EXPECT_FLOAT_EQ(f.world.time().timeScale(), 1.0f);
}

TEST(SlowMotion, BeforeTheStartHitsCountButTimeStaysFrozen) {
    Fixture f;
    const float step = f.world.time().fixedDeltaTime();
    f.slow->_SlowOnHit();
    f.slow->_SlowOnHit();
    EXPECT_EQ(f.slow->countSlowOnHit, 2);
    EXPECT_EQ(f.slow->countSlowOnHitLate, 1);
    EXPECT_TRUE(f.slow->slowOnHit);
    for (int i = 0; i < 10; ++i) {
        f.frame();
        EXPECT_EQ(f.world.time().timeScale(), 0);
    }
    // The check periods run on real time while frozen and end it.
    f.world.advanceSeconds(0.5, kFrame);
    EXPECT_FALSE(f.slow->slowOnHit);
    EXPECT_EQ(f.slow->countSlowOnHit, 0);
    EXPECT_EQ(f.world.time().timeScale(), 0);
    EXPECT_EQ(f.world.time().fixedDeltaTime(), step);
}

TEST(SlowMotion, PauseAndStopcamLeaveTimeAlone) {
    for (bool paused : {true, false}) {
        SCOPED_TRACE(paused);
        Fixture f;
        f.start();
        if (paused) BadLogic::of(f.world).pause = true;
        else f.slow->stopcam = true;
        f.world.time().setTimeScale(0);
        f.slow->_SlowOnHit();
        f.world.advanceSeconds(0.5, kFrame);
        EXPECT_EQ(f.world.time().timeScale(), 0);
        EXPECT_FLOAT_EQ(f.cam->orthographicSize, 16);
    }
}

TEST(SlowMotion, OpeningZoomRunsOnRealTimeWhileFrozen) {
    Fixture f;
    f.slow->startCamZoom();
    // The first step waits `smooth` (0.05 s) of real time.
    EXPECT_FLOAT_EQ(f.cam->orthographicSize, 16);
    f.world.advanceSeconds(1.0, kFrame);
    EXPECT_EQ(f.world.time().timeScale(), 0);
    EXPECT_NEAR(f.cam->orthographicSize, 16 - 0.02f * 20, 0.021f);
    // 100 steps of 0.02 bring it to the normal size, where it stops.
    f.world.advanceSeconds(5.0, kFrame);
    EXPECT_LE(f.cam->orthographicSize, 14.0f);
    EXPECT_GT(f.cam->orthographicSize, 14.0f - 0.021f);
    const float end = f.cam->orthographicSize;
    f.world.advanceSeconds(1.0, kFrame);
    EXPECT_EQ(f.cam->orthographicSize, end);

    f.slow->SetCamNormal();
    EXPECT_FLOAT_EQ(f.cam->orthographicSize, 14);
}

TEST(SlowMotion, RealTimeWaitOfZeroEndsAtOnce) {
    // With no interval the whole opening zoom runs inside the call.
    Fixture f(R"(, "smooth": 0)");
    f.slow->startCamZoom();
    EXPECT_LE(f.cam->orthographicSize, 14.0f);
    EXPECT_GT(f.cam->orthographicSize, 14.0f - 0.021f);
}

TEST(SlowMotion, LeavingTheViewStopsZoomingThenZoomsOutOnScaledTime) {
    Fixture f(R"(, "timeScale": 0.5)");
    f.start();
    // In view: zoom-in mode from 0.25 s on, 0.1 per frame down to normal.
    f.slow->lookedPlayer = true;
    f.world.advanceSeconds(1.0, kFrame);
    EXPECT_TRUE(f.slow->zoomIn);
    EXPECT_LE(f.cam->orthographicSize, 14.0f);
    EXPECT_GT(f.cam->orthographicSize, 13.89f);
    const float settled = f.cam->orthographicSize;

    f.slow->lookedPlayer = false;
    const double t0 = f.now();
    f.frame();
    EXPECT_FALSE(f.slow->zoomIn);
    EXPECT_FALSE(f.slow->zoomOUT);
    while (f.now() - t0 < 0.25 - 1e-6) {
        EXPECT_EQ(f.cam->orthographicSize, settled) << "zooming during the switch delay";
        f.frame();
    }
    f.frame();
    EXPECT_TRUE(f.slow->zoomOUT);
    // speedZoomOut 2 per scaled second at time scale 0.5.
    float before = f.cam->orthographicSize;
    f.frame();
    EXPECT_NEAR(f.cam->orthographicSize - before, 2 * 0.5f * kFrame, 1e-4f);
    f.world.advanceSeconds(12, kFrame);
    EXPECT_GE(f.cam->orthographicSize, 20.0f);
    EXPECT_LT(f.cam->orthographicSize, 20.0f + 2 * 0.5f * kFrame + 1e-4f);

    // Slow motion out of view: the size holds however long it lasts.
    f.slow->lookedPlayer = true;
    f.world.advanceSeconds(0.5, kFrame);
    f.slow->lookedPlayer = false;
    f.world.advanceSeconds(0.5, kFrame);
    before = f.cam->orthographicSize;
    for (int i = 0; i < 60; ++i) {
        f.slow->_SlowOnHit();
        f.frame();
        ASSERT_EQ(f.cam->orthographicSize, before) << "frame " << i;
    }
    EXPECT_TRUE(f.slow->outslow);
}

TEST(SlowMotion, SlowMotionInViewClosesInToTheMinimum) {
    Fixture f;
    f.start();
    f.slow->lookedPlayer = true;
    f.slow->_SlowOnHit();
    float before = f.cam->orthographicSize;
    f.frame();
    EXPECT_NEAR(before - f.cam->orthographicSize, 0.1f, 1e-5f);
    for (int i = 0; i < 120; ++i) {
        f.slow->_SlowOnHit();
        f.frame();
    }
    EXPECT_LE(f.cam->orthographicSize, 12.0f);
    EXPECT_GT(f.cam->orthographicSize, 11.89f);
    EXPECT_FALSE(f.slow->outslow);
}

}  // namespace
