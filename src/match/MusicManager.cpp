/*
 * Drives two separate sources, one for the background track and one for the countdown, so stopping
 * or pausing the music leaves the countdown alone.
 */
#include "match/MusicManager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

void MusicManager::playClipBG() {
    vx::AudioSource* s = admusicBG.get();
    if (!s) return;
    s->stop();
    // The check comes after the stop, so with no tracks the old one still falls silent; it also
    // keeps the index below from reading an empty list.
    if (clipsBG.empty()) return;
    s->clip = clipsBG[static_cast<std::size_t>(randomIndex())];
    s->loop = true;
    s->play();
}

// The upper bound is exclusive: three tracks give 0, 1 or 2.
int MusicManager::randomIndex() { return world().random().range(0, static_cast<int>(clipsBG.size())); }

void MusicManager::stopMusic() {
    if (vx::AudioSource* s = admusicBG.get()) s->stop();
}

void MusicManager::PlayClip() {
    if (vx::AudioSource* s = adCountTime.get()) {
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

void MusicManager::onEnable() { setInstance(world(), this); }

VX_COMPONENT(MusicManager) {
    t.field("clipsBG", &MusicManager::clipsBG);
    t.field("adCountTime", &MusicManager::adCountTime);
    t.field("admusicBG", &MusicManager::admusicBG);
}
