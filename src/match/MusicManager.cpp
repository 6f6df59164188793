/*
 * Plays a randomly chosen background track and a separate count sound, each through its own audio
 * source. Loading goes through track, which onStart's task calls early for the whole list so that
 * playClipBG can later find the clips in the world's cache.
 */
#include "match/MusicManager.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/synth.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

void MusicManager::playClipBG() {
    vx::AudioSource* s = admusicBG.get();
    if (!s) return;
    // The old track stops before the checks, so an empty list or a clip that fails to load leaves
    // silence.
    s->stop();
    if (clipsBG.empty()) return;
    vx::Asset<vx::AudioClip> chosen = track(static_cast<std::size_t>(randomIndex()));
    if (!chosen) return;
    s->clip = std::move(chosen);
    s->loop = true;
    s->play();
}

void MusicManager::playClipBGSoon() { startTask(playLater()); }

// An index outside the list gives an empty asset, which playClipBG takes as nothing to play.
vx::Asset<vx::AudioClip> MusicManager::track(std::size_t index) {
    if (index >= clipsBG.size()) return {};
    return vx::loadAudioClip(world(), clipsBG[index]);  // cached by the world after the first load
}

void MusicManager::onStart() { startTask(loadTracksLater()); }

vx::Task MusicManager::loadTracksLater() {
    // Synthesised tracks are built off the frame: on a first run, with
    // nothing on disk yet, a track takes about 100 ms to make.
    constexpr std::string_view kSynth = "synth:";
    std::vector<std::string> made;
    for (const std::string& path : clipsBG)
        if (path.starts_with(kSynth)) made.push_back(path.substr(kSynth.size()));
    vx::synth::prepare(world(), made);
    co_await vx::nextFrame();
    for (std::size_t i = 0; i < clipsBG.size(); ++i) {
        // This reference is held across the waits below, so clipsBG must not change while the task
        // runs.
        const std::string& path = clipsBG[i];
        if (path.starts_with(kSynth))
            while (vx::synth::underWay(world(), std::string_view(path).substr(kSynth.size()))) co_await vx::nextFrame();
        // The result is dropped on purpose: the call is made to fill the cache.
        track(i);
    }
}

vx::Task MusicManager::playLater() {
    co_await vx::nextFrame();
    playClipBG();
}

int MusicManager::randomIndex() { return world().random().range(0, static_cast<int>(clipsBG.size())); }

void MusicManager::stopMusic() {
    if (vx::AudioSource* s = admusicBG.get()) s->stop();
}

void MusicManager::PlayClip() {
    if (vx::AudioSource* s = adCountTime.get()) {
        // Stopping first makes a repeated call start the sound again.
        s->stop();
        s->play();
    }
}

void MusicManager::pauseMusicBG() {
    if (vx::AudioSource* s = admusicBG.get()) s->pause();
}

void MusicManager::resumeMusicBG() {
    if (vx::AudioSource* s = admusicBG.get()) s->unPause();
}

// Registers at each enable, unlike the HUD and the mission manager, which claim their place once
// at creation.
void MusicManager::onEnable() { setInstance(world(), this); }

VX_COMPONENT(MusicManager) {
    t.field("clipsBG", &MusicManager::clipsBG);
    t.field("adCountTime", &MusicManager::adCountTime);
    t.field("admusicBG", &MusicManager::admusicBG);
}
