/*
 * Checks how an audio source plays, pauses, stops, mutes and overlaps its sounds, and which
 * backend a world picks for them. The fixture tests build a small scene from a JSON string in a
 * headless world, move time on with the advance calls, then compare what the source reports with
 * the voices the audio service lists for it. Time passes only through those calls, so each
 * expected position follows from the seconds advanced since the clip started. The last test
 * instead builds windowed worlds under a chosen SDL driver and compares the backend name and the
 * captured log.
 */
#include "platform/audio/audio_service.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// A world with one source "Speaker" whose clip is the 0.2 s countdown beep.
class AudioSourceTest : public ::testing::Test {
protected:
    // Loads the scene into the current world and points src at its component. A failed ASSERT
    // leaves only this helper, not the test that called it. The length check guards the timings in
    // the tests, which are worked out from a 0.2 s clip.
    void load(bool loop, bool playOnAwake = true, float volume = 1.0f) {
        const std::string scene = R"({"objects":[{"name":"Speaker","components":[{"type":"AudioSource",
            "clip":"synth:beep","loop":)" + std::string(loop ? "true" : "false") +
                                  R"(,"playOnAwake":)" + (playOnAwake ? "true" : "false") +
                                  R"(,"volume":)" + std::to_string(volume) + "}]}]}";
        ASSERT_TRUE(vx::loadSceneFromString(*w, scene));
        src = w->find("Speaker")->getComponent<vx::AudioSource>();
        ASSERT_NE(src, nullptr);
        ASSERT_TRUE(src->clip);
        ASSERT_NEAR(src->clip->length(), 0.2, 1e-3);
    }
    // Returns a new list on each call, main clip and one-shots together, so a stored copy does not
    // follow later changes.
    std::vector<vx::AudioService::VoiceState> voices() { return w->service<vx::AudioService>().voices(*src); }

    // A new world, for the next case of a table.
    void fresh() {
        // src points into the old world, so it is cleared before that world is replaced.
        src = nullptr;
        w = std::make_unique<vx::World>();
    }

    std::unique_ptr<vx::World> w = std::make_unique<vx::World>();
    vx::AudioSource* src = nullptr;
};

TEST_F(AudioSourceTest, HeadlessWorldsUseTheSilentBackend) {
    EXPECT_STREQ(w->service<vx::AudioService>().backendName(), "null");
}

// The clip plays for its length of real time whatever the time scale; a
// looping one keeps going and its position wraps.
TEST_F(AudioSourceTest, PlayingFollowsTheClipLengthOnTheUnscaledClock) {
    struct Case {
        bool loop;
        float timeScale;
        double seconds;
        bool playing;
    };
    // The 0.05 scale case tells the clocks apart: 0.25 s of real time is only 0.0125 s of scaled
    // time, so a clip on the scaled clock would still be playing. Looping for 1.1 s makes five and
    // a half rounds of 0.2 s, which puts the position well inside the clip.
    const Case cases[] = {
        {false, 1.0f, 0.15, true}, {false, 1.0f, 0.25, false}, {false, 0.0f, 0.15, true},
        {false, 0.0f, 0.25, false}, {false, 0.05f, 0.25, false}, {true, 1.0f, 1.1, true},
        {true, 0.0f, 1.1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop=" << c.loop << " scale=" << c.timeScale << " t=" << c.seconds);
        fresh();
        load(c.loop);
        w->time().setTimeScale(c.timeScale);
        EXPECT_TRUE(src->isPlaying());
        w->advanceSeconds(c.seconds);
        EXPECT_EQ(src->isPlaying(), c.playing);
        if (c.playing) {
            EXPECT_GE(src->time(), 0.0f);
            EXPECT_LT(src->time(), 0.2f);
        } else {
            EXPECT_EQ(src->time(), 0.0f);
            EXPECT_TRUE(voices().empty());
        }
    }
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndBothPlayAndUnPauseContinue) {
    for (bool viaPlay : {true, false}) {
        SCOPED_TRACE(viaPlay ? "play()" : "unPause()");
        fresh();
        load(false);
        w->advanceSeconds(0.1);
        src->pause();
        EXPECT_FALSE(src->isPlaying());
        EXPECT_TRUE(src->isPaused());
        // The later checks start from this measured position, as it may be up to 0.02 s off 0.1.
        const float held = src->time();
        EXPECT_NEAR(held, 0.1f, 0.02f);
        w->advanceSeconds(1.0);
        EXPECT_FLOAT_EQ(src->time(), held);
        ASSERT_EQ(voices().size(), 1u);
        EXPECT_TRUE(voices()[0].paused);
        if (viaPlay) src->play();
        else src->unPause();
        EXPECT_TRUE(src->isPlaying());
        EXPECT_FALSE(src->isPaused());
        EXPECT_NEAR(src->time(), held, 1e-4);
        // What was left of the clip still plays out, then it ends.
        w->advanceSeconds(0.2 - held - 0.03);
        // With held at 0.1 the step above is 0.07 s, which stops 0.03 s short of the end; the next
        // 0.06 s passes the end by as much.
        EXPECT_TRUE(src->isPlaying());
        w->advanceSeconds(0.06);
        EXPECT_FALSE(src->isPlaying());
    }
}

TEST_F(AudioSourceTest, PlayAgainRestartsAndStopEndsOneShotsToo) {
    load(false);
    w->advanceSeconds(0.15);
    src->play();
    EXPECT_NEAR(src->time(), 0.0f, 1e-6);
    w->advanceSeconds(0.15);
    EXPECT_TRUE(src->isPlaying()) << "restarted at 0.15 s, so it plays until 0.35 s";

    // Adds a second voice beside the main clip, so stop() has both kinds to clear.
    src->playOneShot(vx::loadAudioClip(*w, "synth:death"));
    EXPECT_EQ(voices().size(), 2u);
    src->stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FALSE(src->isPaused());
    EXPECT_TRUE(voices().empty());
    EXPECT_EQ(src->time(), 0.0f);
    src->unPause();  // nothing to continue
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioSourceTest, MutedSourceKeepsPlayingSilently) {
    // Looping keeps the 0.2 s clip from ending while the volume is being changed.
    load(true, true, 0.5f);
    w->advanceFrames(1);
    ASSERT_EQ(voices().size(), 1u);
    EXPECT_FLOAT_EQ(voices()[0].volume, 0.5f);
    src->mute = true;
    w->advanceFrames(1);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(voices()[0].volume, 0.0f);
    const float before = src->time();
    w->advanceSeconds(0.05);
    // Tests for a difference, not an increase, because a looping position drops back when it
    // wraps.
    EXPECT_NE(src->time(), before) << "a muted source's position runs on";
    src->mute = false;
    src->volume = 0.25f;
    w->advanceFrames(1);
    EXPECT_FLOAT_EQ(voices()[0].volume, 0.25f);

    // A one-shot started while muted is silent from its start.
    src->mute = true;
    src->playOneShot(src->clip, 0.5f);
    // No frame runs between the call and this check, so the mute has to be applied when the voice
    // starts.
    EXPECT_FLOAT_EQ(voices().back().volume, 0.0f);
}

// One-shots overlap each other and the main clip, never restart it, and count
// as playing: a source with only a one-shot going is playing until it ends.
TEST_F(AudioSourceTest, OneShotsOverlapAndCountAsPlaying) {
    load(false, false, 0.8f);
    EXPECT_FALSE(src->isPlaying()) << "playOnAwake off";
    const auto hit = vx::loadAudioClip(*w, "synth:hit");
    ASSERT_TRUE(hit);
    src->playOneShot(hit, 0.5f);
    w->advanceSeconds(0.05);
    src->playOneShot(hit);
    EXPECT_TRUE(src->isPlaying());
    auto v = voices();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_TRUE(v[0].oneShot && v[1].oneShot);
    // A one-shot's own scale multiplies the source's volume: 0.8 * 0.5 = 0.4, and the second, with
    // no scale given, stays at 0.8.
    EXPECT_FLOAT_EQ(v[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(v[1].volume, 0.8f);
    EXPECT_GT(v[0].position, v[1].position);
    EXPECT_EQ(src->time(), 0.0f) << "one-shots are not the source's clip";

    src->play();
    w->advanceSeconds(0.05);
    const float mainTime = src->time();
    src->playOneShot(hit);
    EXPECT_FLOAT_EQ(src->time(), mainTime);
    EXPECT_EQ(voices().size(), 4u);

    // Now at 0.1 s: one-shots started at 0, 0.05 and 0.1 s (0.17 s each), the
    // clip at 0.05 s (0.2 s). At 0.2 s only the first has ended.
    w->advanceSeconds(0.1);
    EXPECT_EQ(voices().size(), 3u);
    w->advanceSeconds(0.1);
    // At 0.3 s the last sounds are over: the clip ended at 0.25 s and the third one-shot at 0.27
    // s.
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(w->service<vx::AudioService>().activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, DeactivatingStopsAndReactivatingPlaysOnAwakeAgain) {
    load(true);
    w->advanceSeconds(0.1);
    src->playOneShot(src->clip);
    src->gameObject().setActive(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(voices().empty());
    src->play();  // not live: ignored
    EXPECT_FALSE(src->isPlaying());
    src->gameObject().setActive(true);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.0f, 1e-6);

    w->destroy(&src->gameObject());
    w->advanceFrames(1);
    // Counts voices across the whole service, since voices() would dereference src, whose object
    // has been destroyed.
    EXPECT_EQ(w->service<vx::AudioService>().activeVoiceCount(), 0);
}

}  // namespace

namespace {

// A window world picks SDL_mixer; without a usable device it goes silent with
// one warning. The driver is pinned through SDL's environment variable so the
// outcome does not depend on the machine's sound hardware.
TEST(AudioBackendTest, WindowWorldUsesTheMixerOrFallsBackWithOneWarning) {
    struct Case {
        const char* driver;
        const char* backend;
        std::size_t warnings;
    };
    const Case cases[] = {{"dummy", "mixer", 0}, {"no-such-driver", "null", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        std::vector<std::string> warnings, errors;
        {
        // Opened before the world, so that a warning given while the backend starts is captured.
        vxtest::LogCapture log;
        ::setenv("SDL_AUDIODRIVER", c.driver, 1);
        {
            vx::WorldOptions o;
            o.headless = false;
            vx::World w(o);
            EXPECT_STREQ(w.service<vx::AudioService>().backendName(), c.backend);
            ASSERT_TRUE(vx::loadSceneFromString(w, R"({"objects":[{"name":"Speaker","components":[
                {"type":"AudioSource","clip":"synth:beep","volume":0.5}]}]})"));
            auto* src = w.find("Speaker")->getComponent<vx::AudioSource>();
            src->playOneShot(vx::loadAudioClip(w, "synth:tap"));
            // Only unpaused time counts towards the 0.2 s clip: 0.1 s here, none during the pause,
            // then 0.05 s makes 0.15 s and it still plays; another 0.1 s takes it past the end.
            // Both backends must keep this timing.
            w.advanceSeconds(0.1);
            src->pause();
            w.advanceSeconds(0.1);
            src->unPause();
            src->mute = true;
            w.advanceSeconds(0.05);
            EXPECT_TRUE(src->isPlaying());
            w.advanceSeconds(0.1);
            EXPECT_FALSE(src->isPlaying());
        }
        ::unsetenv("SDL_AUDIODRIVER");
        // Copied after the world's block has closed, so messages logged during its teardown count
        // too.
        warnings = log.warnings;
        errors = log.errors;
        }
        EXPECT_EQ(warnings.size(), c.warnings);
        EXPECT_TRUE(errors.empty());
        if (c.warnings) {
            EXPECT_NE(warnings[0].find("sounds are silent"), std::string::npos) << warnings[0];
        }
    }
}

}  // namespace
