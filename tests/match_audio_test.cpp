// Music and sound: the random looping background track, the countdown
// sound, pause and resume, the three combat sounds' rules, the sound manager
// across scene loads, and the stored switches applied to the sources. The
// fixtures use the shipped audio template (assets/resources/Match/Audio).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>


#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <typeindex>
#include <string>

#include "fx/SoundManager.h"
#include "match/MusicAndSoundMan.h"
#include "match/MusicManager.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/data/scenes.h"
#include "platform/prefs/prefs.h"
#include "state/BadLogic.h"
#include "support/scratch.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct AudioScene {
    vxtest::ScratchDir prefs{"audio-prefs"};
    std::unique_ptr<vx::World> world;

    // The switches are stored before the scene loads (-1: left unset).
    explicit AudioScene(int music = 1, int sound = 1, int vibration = -1, const std::string& extra = "") {
        vx::WorldOptions o;
        o.prefsDir = prefs.path;
        world = std::make_unique<vx::World>(o);
        vx::Prefs& store = world->service<vx::PrefsService>().store();
        if (music >= 0) store.setInt("MUSIC", music);
        if (sound >= 0) store.setInt("SOUND", sound);
        if (vibration >= 0) store.setInt("VIBRATION", vibration);
        const int errors = vx::log::errorCount();
        EXPECT_TRUE(vx::loadSceneFromString(*world, R"({"objects": [{"template": "Match/Audio")" + extra + "}]}",
                                            "audio fixture"));
        EXPECT_EQ(vx::log::errorCount(), errors);
        world->advanceFrames(1, kFrame);
    }
    vx::AudioSource* source(const char* path) { return world->find(path)->getComponent<vx::AudioSource>(); }
    std::vector<vx::AudioService::VoiceState> voices(const char* path) {
        return world->service<vx::AudioService>().voices(*source(path));
    }
    MusicManager& music() { return *MusicManager::Instance(*world); }
    SoundManager& sound() { return *SoundManager::Instance(*world); }
};

TEST(Music, BackgroundTrackIsChosenAmongAllTracksAndLoops) {
    struct Row {
        const char* tracks;
        std::set<std::string> expected;
    } rows[] = {
        {R"(["synth:music_calm", "synth:music_fight", "synth:music_boss", "synth:hit"])",
         {"synth:music_calm", "synth:music_fight", "synth:music_boss", "synth:hit"}},
        {R"(["synth:music_boss"])", {"synth:music_boss"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tracks);
        AudioScene s(1, 1, -1, std::string(R"(, "overrides": {"Music:MusicManager.clipsBG": )") + row.tracks + "}");
        std::set<std::string> chosen;
        for (int i = 0; i < 64; ++i) {
            s.music().playClipBG();
            auto v = s.voices("Audio/Music/BG");
            ASSERT_EQ(v.size(), 1u);  // the previous track stopped
            EXPECT_TRUE(v[0].loop);
            EXPECT_EQ(v[0].position, 0);
            chosen.insert(v[0].clip);
        }
        EXPECT_EQ(chosen, row.expected);
    }
}

// The tracks are not built with the scene nor in its first frame (the page's
// first frame would wait for them), but after it, on a thread of their own
// (in the page, which has none, in the frame after); a track asked for
// "soon" starts on the next frame all the same.
TEST(Music, TracksLoadAfterTheFirstFrameAndSoonStartsOnTheNext) {
    const std::string tracks = R"(, "overrides": {"Music:MusicManager.clipsBG": ["synth:music_boss", "synth:music_west"]})";
    AudioScene s(1, 1, -1, tracks);  // loaded, one frame run
    const auto loaded = [&](const char* path) {
        return vx::cachedAsset(*s.world, std::type_index(typeid(vx::AudioClip)), path) != nullptr;
    };
    EXPECT_FALSE(loaded("synth:music_boss"));
    EXPECT_FALSE(loaded("synth:music_west"));
    s.music().playClipBGSoon();
    EXPECT_TRUE(s.voices("Audio/Music/BG").empty());
    // The next frame plays a track (waiting for it if it is still being
    // built); both are loaded once built, which happens off the frames.
    s.world->advanceFrames(1, kFrame);
    auto v = s.voices("Audio/Music/BG");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_TRUE(v[0].loop);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(loaded("synth:music_boss") && loaded("synth:music_west")) && std::chrono::steady_clock::now() < until) {
        s.world->advanceFrames(1, kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(loaded("synth:music_boss"));
    EXPECT_TRUE(loaded("synth:music_west"));

    // A track that names no clip: the scene loads, the load after its first
    // frame says so, and playing it plays nothing.
    AudioScene bad(1, 1, -1, R"(, "overrides": {"Music:MusicManager.clipsBG": ["synth:no_such_track"]})");
    const int errors = vx::log::errorCount();
    bad.world->advanceFrames(1, kFrame);
    EXPECT_EQ(vx::log::errorCount(), errors + 1);
    bad.music().playClipBG();
    EXPECT_TRUE(bad.voices("Audio/Music/BG").empty());
}

TEST(Music, PauseResumeContinuesTheTrackAndStopEndsIt) {
    AudioScene s;
    s.music().playClipBG();
    const std::string track = s.voices("Audio/Music/BG")[0].clip;
    s.world->advanceSeconds(1, kFrame);
    s.music().pauseMusicBG();
    s.world->advanceSeconds(2, kFrame);
    auto held = s.voices("Audio/Music/BG");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(held[0].paused);
    s.music().resumeMusicBG();
    s.world->advanceSeconds(0.5, kFrame);
    auto v = s.voices("Audio/Music/BG");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].clip, track);
    EXPECT_NEAR(v[0].position, 1.5, 0.05);
    s.music().stopMusic();
    EXPECT_TRUE(s.voices("Audio/Music/BG").empty());

    // The countdown sound starts from the beginning each time.
    s.music().PlayClip();
    s.world->advanceSeconds(1, kFrame);
    s.music().PlayClip();
    auto c = s.voices("Audio/Music/Countdown");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].clip, "synth:countdown");
    EXPECT_EQ(c[0].position, 0);
}

TEST(CombatSounds, HitsSkipWhilePlayingDamageRestartsDeathOverlaps) {
    AudioScene s;
    s.sound().playClipHit();
    s.world->advanceFrames(2, kFrame);
    s.sound().playClipHit();
    auto hits = s.voices("Audio/Sound/Hit");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_GT(hits[0].position, 0);  // the first one, still going
    s.world->advanceSeconds(0.3, kFrame);
    s.sound().playClipHit();
    EXPECT_EQ(s.voices("Audio/Sound/Hit").size(), 1u);
    EXPECT_EQ(s.voices("Audio/Sound/Hit")[0].position, 0);

    s.sound().playClipDame();
    s.world->advanceFrames(3, kFrame);
    s.sound().playClipDame();
    auto dame = s.voices("Audio/Sound/Dame");
    ASSERT_EQ(dame.size(), 1u);
    EXPECT_EQ(dame[0].clip, "synth:damage");
    EXPECT_EQ(dame[0].position, 0);
    s.sound().playClip_Dead();
    dame = s.voices("Audio/Sound/Dame");
    ASSERT_EQ(dame.size(), 2u);
    EXPECT_EQ(dame[1].clip, "synth:death");
    s.sound().playClipDame();  // cuts the death sound short too
    EXPECT_EQ(s.voices("Audio/Sound/Dame").size(), 1u);
}

// The sound manager survives a scene without one; the next scene's manager
// takes over and the one it replaces goes with its sources.
TEST(CombatSounds, ManagerSurvivesSceneLoadsAndTheNewestTakesOver) {
    AudioScene s;
    SoundManager* first = &s.sound();
    ASSERT_TRUE(vx::loadSceneFromString(*s.world, R"({"objects": [{"name": "Other"}]})", "plain"));
    s.world->advanceFrames(1, kFrame);
    ASSERT_EQ(SoundManager::Instance(*s.world), first);
    s.sound().playClipDame();
    EXPECT_EQ(s.world->service<vx::AudioService>().activeVoiceCount(), 1);

    ASSERT_TRUE(vx::loadSceneFromString(*s.world, R"({"objects": [{"template": "Match/Audio"}]})", "again"));
    s.world->advanceFrames(2, kFrame);
    SoundManager* second = SoundManager::Instance(*s.world);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(s.world->findAllWithTag("MUSIC").size(), 1u);
    EXPECT_EQ(s.world->findObjectsOfType<SoundManager>().size(), 1u);
}

TEST(SoundSwitches, MuteExactlyMusicOrSoundAndSetVibration) {
    struct Row {
        int music, sound, vibration;
        bool musicMuted, soundMuted, vibrates;
    } rows[] = {
        {1, 1, 1, false, false, true},
        {0, 1, 0, true, false, false},
        {1, 0, 1, false, true, true},
        {2, 2, 2, true, true, false},    // only 1 is on
        {-1, -1, -1, true, true, false}, // unset reads 0
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.music << " " << r.sound << " " << r.vibration);
        AudioScene s(r.music, r.sound, r.vibration);
        auto* man = MusicAndSoundMan::Instance(*s.world);
        ASSERT_NE(man, nullptr);
        EXPECT_EQ(man->AD.size(), 4u);
        EXPECT_EQ(s.source("Audio/Music/BG")->mute, r.musicMuted);
        for (const char* p : {"Audio/Music/Countdown", "Audio/Sound/Hit", "Audio/Sound/Dame"})
            EXPECT_EQ(s.source(p)->mute, r.soundMuted) << p;
        EXPECT_EQ(BadLogic::of(*s.world).isVibration, r.vibrates);
    }
    // A change applies on changeInfo (the options screen).
    AudioScene s(1, 1, 1);
    vx::Prefs& store = s.world->service<vx::PrefsService>().store();
    store.setInt("MUSIC", 0);
    store.setInt("VIBRATION", 0);
    MusicAndSoundMan::Instance(*s.world)->changeInfo();
    EXPECT_TRUE(s.source("Audio/Music/BG")->mute);
    EXPECT_FALSE(s.source("Audio/Sound/Hit")->mute);
    EXPECT_FALSE(BadLogic::of(*s.world).isVibration);
}

float peakOf(const vx::Asset<vx::AudioClip>& clip) {
    int peak = 0;
    if (clip)
        for (std::int16_t x : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(x)));
    return static_cast<float>(peak) / 32767.0f;
}

// Everything that can sound at once in a fight — a background track, a hit,
// a damage thud and a death sting over it (the countdown ends before the
// music starts) — adds up to no more than full scale, so the mix never clips.
TEST(CombatSounds, TheShippedMixLeavesHeadroom) {
    AudioScene s;
    float music = 0;
    for (std::size_t i = 0; i < s.music().clipsBG.size(); ++i) music = std::max(music, peakOf(s.music().track(i)));
    EXPECT_GT(music, 0.3f);
    const float sum = music * s.source("Audio/Music/BG")->volume +
                      peakOf(s.sound().clipHit) * s.source("Audio/Sound/Hit")->volume +
                      (peakOf(s.sound().clipDame) + peakOf(s.sound().clipDead_Player)) * s.source("Audio/Sound/Dame")->volume;
    EXPECT_LE(sum, 1.0f);
    // And each combat sound is clearly audible over the music.
    for (const char* p : {"Audio/Sound/Hit", "Audio/Sound/Dame"})
        EXPECT_GT(0.9f * s.source(p)->volume, 1.2f * music * s.source("Audio/Music/BG")->volume) << p;
}

}  // namespace
