// The audio output behind the audio service. The service keeps the state of
// every voice itself (what plays, since when, paused or not) on the world's
// unscaled clock; a backend only mirrors that state onto real channels.
// Internal to the audio folder.
#pragma once

#include <memory>
#include <string>

namespace vx {

struct AudioClip;

namespace audio {

class Backend {
public:
    virtual ~Backend() = default;
    // "mixer" or "null".
    virtual const char* name() const = 0;
    // Starts `clip` on a channel of its own (looping forever or once) at
    // `volume` in 0..1. Returns the channel, or -1 when none is free (the
    // voice then stays silent).
    virtual int start(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) = 0;
    virtual void setVolume(int channel, float volume) = 0;
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    // Halts the channel and gives it back.
    virtual void stop(int channel) = 0;
    // The voice on `channel` has ended by the service's clock: the channel
    // may be reused (what is left of the sound is not cut).
    virtual void release(int channel) = 0;
    // Once a frame: frees what the backend holds for clips nobody uses.
    virtual void collect() {}
};

// Plays nothing; used in headless runs and when no sound device opens.
std::unique_ptr<Backend> makeNullBackend();
// SDL_mixer on the default sound device; null (with `error` set) when the
// device cannot be opened.
std::unique_ptr<Backend> makeMixerBackend(std::string& error);
// Starts opening the default sound device on a thread of its own, so that
// the first sound does not wait for it inside a frame; makeMixerBackend
// joins it (waiting only if it has not finished).
void openDeviceEarly();
// Decodes a sound file held in memory through SDL_mixer into 16-bit PCM.
// Works without a sound device (decoding then runs on SDL's dummy driver).
bool decodeWithMixer(const std::string& bytes, AudioClip& out, std::string& error);

}  // namespace audio
}  // namespace vx
