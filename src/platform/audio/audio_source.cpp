/*
 * Registers the source's fields as scene data and forwards its calls to the world's AudioService,
 * which holds all playback state. The component itself remembers nothing about what is sounding.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_service.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace vx {

VX_COMPONENT(AudioSource) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("loop", &AudioSource::loop);
    t.field("mute", &AudioSource::mute);
    t.field("playOnAwake", &AudioSource::playOnAwake);
}

// Playing needs a live source; queries and stopping never start the service.

void AudioSource::play() {
    // A voice of a source that is not live would be stopped at the next endFrame() anyway.
    if (isActiveAndEnabled()) world().service<AudioService>().play(*this);
}

void AudioSource::playOneShot(const Asset<AudioClip>& oneShot, float volumeScale) {
    if (isActiveAndEnabled() && oneShot)
        world().service<AudioService>().playOneShot(*this, oneShot.ptr, volumeScale);
}

void AudioSource::pause() {
    if (auto* s = world().findService<AudioService>()) s->pause(*this);
}

void AudioSource::unPause() {
    if (auto* s = world().findService<AudioService>()) s->unPause(*this);
}

void AudioSource::stop() {
    if (auto* s = world().findService<AudioService>()) s->stop(*this);
}

bool AudioSource::isPlaying() const {
    auto* s = world().findService<AudioService>();
    return s && s->isPlaying(*this);
}

bool AudioSource::isPaused() const {
    auto* s = world().findService<AudioService>();
    return s && s->isPaused(*this);
}

float AudioSource::time() const {
    auto* s = world().findService<AudioService>();
    // Without a service nothing has been played in this world, so 0 is the true answer.
    return s ? static_cast<float>(s->time(*this)) : 0.0f;
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

// Drops paused voices too, so enabling the source again starts the clip from its beginning instead
// of resuming.
void AudioSource::onDisable() { stop(); }

}  // namespace vx
