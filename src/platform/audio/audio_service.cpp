/*
 * Keeps a list of playing voices whose position and end are computed from the world's real-time
 * clock, while a backend channel only makes them audible. Starting a sound appends a voice,
 * pausing and resuming shift its clock readings, and queries work from the list without asking the
 * backend. Ended voices stay listed until the end-of-frame pass removes them, so code that walks
 * the list must test for the end itself. A voice with channel -1 is silent but otherwise follows
 * the same timing.
 */
#include "platform/audio/audio_service.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace vx {

AudioService::AudioService(World& world) : Service(world) {
    if (!world.options().headless) {
        std::string error;
        backend_ = audio::makeMixerBackend(error);
        if (!backend_) log::warning("audio: no sound device (" + error + "); sounds are silent");
    }
    // Covers both a headless world and a failed device opening, so backend_ is non-null for the
    // other methods, which call it unchecked.
    if (!backend_) backend_ = audio::makeNullBackend();
}

void AudioService::openDeviceEarly() { audio::openDeviceEarly(); }

AudioService::~AudioService() {
    for (Voice& v : voices_) stopVoice(v);
    voices_.clear();
}

double AudioService::now() const { return world().time().realtimeSinceStartup(); }

double AudioService::elapsed(const Voice& v) const { return v.paused ? v.pausedPosition : now() - v.startedAt; }

bool AudioService::ended(const Voice& v) const { return !v.loop && elapsed(v) >= v.clip->length(); }

// The product is clamped: source volume 0.8 with scale 2 gives 1.6, sent as 1. A source that is
// gone or muted gives 0, but its voice keeps advancing.
float AudioService::volumeFor(const Voice& v) const {
    const AudioSource* s = v.source.get();
    if (!s || s->mute) return 0;
    return std::clamp(s->volume * v.volumeScale, 0.0f, 1.0f);
}

void AudioService::stopVoice(Voice& v) {
    if (v.channel >= 0) backend_->stop(v.channel);
    v.channel = -1;
}

void AudioService::start(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot, bool loop,
                         float scale) {
    Voice v;
    v.source.reset(&source);
    v.clip = std::move(clip);
    v.oneShot = oneShot;
    // A looping clip of no length would never end nor sound.
    v.loop = loop && v.clip->length() > 0;
    v.volumeScale = scale;
    v.startedAt = now();
    // Needs source and volumeScale filled in first, since volumeFor reads both.
    v.sentVolume = volumeFor(v);
    // An empty clip takes no channel; its voice counts as ended at once, because 0 seconds elapsed
    // already reaches length 0.
    if (v.clip->length() > 0) v.channel = backend_->start(v.clip, v.loop, v.sentVolume);
    voices_.push_back(std::move(v));
}

void AudioService::play(AudioSource& source) {
    // One paused voice is enough, even a one-shot: the call then resumes everything and starts
    // nothing new.
    if (isPaused(source)) {
        unPause(source);
        return;
    }
    if (!source.clip) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->source.get() == &source && !it->oneShot) {
            stopVoice(*it);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    start(source, source.clip.ptr, false, source.loop, 1.0f);
}

void AudioService::playOneShot(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) return;
    start(source, std::move(clip), true, false, std::max(volumeScale, 0.0f));
}

void AudioService::pause(AudioSource& source) {
    for (Voice& v : voices_)
        if (v.source.get() == &source && !v.paused && !ended(v)) {
            // Read before paused is set, because elapsed() switches to pausedPosition once it is.
            v.pausedPosition = elapsed(v);
            v.paused = true;
            if (v.channel >= 0) backend_->pause(v.channel);
        }
}

void AudioService::unPause(AudioSource& source) {
    for (Voice& v : voices_)
        if (v.source.get() == &source && v.paused) {
            v.paused = false;
            // Moves the start so the pause does not count: held at 2 s and resumed at clock 30,
            // the start becomes 28, and at clock 31 the position is 3 s.
            v.startedAt = now() - v.pausedPosition;
            if (v.channel >= 0) backend_->resume(v.channel);
        }
}

void AudioService::stop(AudioSource& source) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->source.get() == &source) {
            stopVoice(*it);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

bool AudioService::isPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source.get() == &source && !v.paused && !ended(v); });
}

bool AudioService::isPaused(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source.get() == &source && v.paused; });
}

double AudioService::time(const AudioSource& source) const {
    for (const Voice& v : voices_)
        if (v.source.get() == &source && !v.oneShot && !ended(v)) {
            const double len = v.clip->length();
            const double t = elapsed(v);
            // A loop's elapsed time keeps growing, so it is wrapped: 10 s into a 4 s clip reads 2
            // s. The length is above zero here because start() refuses to loop empty clips.
            return v.loop ? std::fmod(t, len) : t;
        }
    return 0;
}

std::vector<AudioService::VoiceState> AudioService::voices(const AudioSource& source) const {
    std::vector<VoiceState> out;
    for (const Voice& v : voices_) {
        if (v.source.get() != &source || ended(v)) continue;
        VoiceState s;
        s.clip = v.clip->name;
        s.oneShot = v.oneShot;
        s.loop = v.loop;
        s.paused = v.paused;
        s.position = v.loop ? std::fmod(elapsed(v), v.clip->length()) : elapsed(v);
        s.volume = v.sentVolume;
        out.push_back(std::move(s));
    }
    return out;
}

int AudioService::activeVoiceCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return !ended(v); }));
}

void AudioService::endFrame() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = *it;
        const AudioSource* s = v.source.get();
        if (!s || !s->isActiveAndEnabled()) {
            stopVoice(v);
            it = voices_.erase(it);
            continue;
        }
        if (ended(v)) {
            // Released rather than stopped, so a channel running slightly behind the clock can
            // finish its tail.
            if (v.channel >= 0) backend_->release(v.channel);
            it = voices_.erase(it);
            continue;
        }
        const float vol = volumeFor(v);
        if (vol != v.sentVolume) {
            v.sentVolume = vol;
            if (v.channel >= 0) backend_->setVolume(v.channel, vol);
        }
        ++it;
    }
    // Runs after the erasures, so clips whose last reference was a voice removed above can be
    // freed in this same frame.
    backend_->collect();
}

}  // namespace vx
