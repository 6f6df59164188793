// The sound output of a world: every voice that audio sources play.
//
// The service keeps each voice's state itself, on the world's unscaled clock
// (Time::realtimeSinceStartup), so sounds are not slowed by the time scale and
// headless runs and tests see exactly what a window run would: a voice that
// does not loop has ended once its clip's length has passed since it started
// (less the time it spent paused); a looping voice plays until stopped.
//
// Backend, chosen when the service starts (the first use in a world):
//   headless world (WorldOptions::headless)  null: silent, same bookkeeping;
//   window world                             SDL_mixer on the default sound
//                                            device; when it cannot be opened,
//                                            null with one warning line.
// The device takes up to a tenth of a second to open: window runs start
// opening it on a thread at start-up (openDeviceEarly), before the window.
// Once a frame (endFrame) voices that ended give their channel back, voices
// whose source is gone or no longer live are stopped, and each voice takes up
// its source's current volume and mute.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/backend.h"
#include "platform/core/handle.h"
#include "platform/core/service.h"

namespace vx {

class AudioSource;

class AudioService : public Service {
public:
    explicit AudioService(World& world);
    ~AudioService() override;

    // Starts opening the sound device in the background (window runs call
    // it at start-up); the first window world's service then finds it open.
    static void openDeviceEarly();

    // "mixer" or "null".
    const char* backendName() const { return backend_->name(); }

    // What a source plays, for inspection (tests, debug overlays).
    struct VoiceState {
        std::string clip;
        bool oneShot = false;
        bool loop = false;
        bool paused = false;
        // Seconds into the clip.
        double position = 0;
        // Volume as sent to the output: 0 while the source is muted.
        float volume = 0;
    };
    std::vector<VoiceState> voices(const AudioSource& source) const;
    // Voices of every source that have not ended.
    int activeVoiceCount() const;

    // Used by AudioSource (see there).
    void play(AudioSource& source);
    void playOneShot(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale);
    void pause(AudioSource& source);
    void unPause(AudioSource& source);
    void stop(AudioSource& source);
    bool isPlaying(const AudioSource& source) const;
    bool isPaused(const AudioSource& source) const;
    double time(const AudioSource& source) const;

    void endFrame() override;

private:
    struct Voice {
        Ref<AudioSource> source;
        std::shared_ptr<const AudioClip> clip;
        bool oneShot = false;
        bool loop = false;
        float volumeScale = 1;
        // Clock reading at which the voice was (or would have been) at 0.
        double startedAt = 0;
        bool paused = false;
        double pausedPosition = 0;
        int channel = -1;
        float sentVolume = 0;
    };

    double now() const;
    double elapsed(const Voice& v) const;
    bool ended(const Voice& v) const;
    float volumeFor(const Voice& v) const;
    void start(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot, bool loop, float scale);
    void stopVoice(Voice& v);

    std::unique_ptr<audio::Backend> backend_;
    std::vector<Voice> voices_;
};

}  // namespace vx
