// SDL_mixer output and decoding.
//
// Mapping onto SDL_mixer: one voice = one mixer channel, which this backend
// hands out itself (so a channel the service still counts as busy is never
// reused by Mix_PlayChannel(-1)); volume 0..1 = Mix_Volume 0..128; a looping
// voice is Mix_PlayChannel with loops -1; pause/resume = Mix_Pause/Mix_Resume.
// Clips are converted once to the device's format (SDL_AudioCVT) and kept as
// raw chunks until the clip itself is gone.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/backend.h"

namespace vx::audio {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;
// Channels start at 32 and double on demand, 64 then 128, up to the limit of 256.
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

// SDL_mixer is one per process: every user shares one opening. The lock
// guards the count and the opening (worlds on several threads decode sounds).
std::mutex gMixerLock;
int gMixerUsers = 0;
// The device was opened ahead of its first user (openDeviceEarly); it
// stays open without users until the process ends.
bool gOpenedEarly = false;
// The early opening while it runs (joined at exit if no one used it), and
// how it ended.
struct Opening {
    std::thread thread;
    bool joinable() const { return thread.joinable(); }
    void join() { thread.join(); }
    ~Opening() {
        if (thread.joinable()) thread.join();
    }
} gOpening;
bool gEarlyOk = false;
std::string gEarlyError;
// The early opening failed: the audio subsystem is still up, without a
// device. It is left so for the sound device's users (shutting ALSA down
// takes tens of milliseconds, and the first user comes inside a frame);
// only a decoder on the dummy driver shuts it down to start it again.
bool gEarlyFailed = false;

// Opens the mixer (or joins an opening). With `dummyDriver` the device is
// SDL's dummy driver, which needs no sound hardware.
bool acquireMixer(bool dummyDriver, std::string& error) {
    std::lock_guard<std::mutex> lock(gMixerLock);
    if (gOpening.joinable()) {
        gOpening.join();
        gOpenedEarly = gEarlyOk;
        gEarlyFailed = !gEarlyOk;
    }
    if (gEarlyFailed) {
        if (!dummyDriver) {
            error = gEarlyError;
            return false;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gEarlyFailed = false;
    }
    if (gMixerUsers > 0 || gOpenedEarly) {
        ++gMixerUsers;
        return true;
    }
    if (dummyDriver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!ok) error = SDL_GetError();
    if (dummyDriver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) return false;
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkSize) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    gMixerUsers = 1;
    return true;
}

void releaseMixer() {
    std::lock_guard<std::mutex> lock(gMixerLock);
    if (gMixerUsers == 0) return;
    if (--gMixerUsers > 0 || gOpenedEarly) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

struct DeviceSpec {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
};

DeviceSpec querySpec() {
    DeviceSpec s;
    Mix_QuerySpec(&s.frequency, &s.format, &s.channels);
    return s;
}

// Converts raw audio between formats; false with `error` set on failure.
bool convert(const Uint8* data, std::size_t bytes, Uint16 fromFormat, int fromChannels, int fromRate, Uint16 toFormat,
             int toChannels, int toRate, std::vector<Uint8>& out, std::string& error) {
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, fromFormat, static_cast<Uint8>(fromChannels), fromRate, toFormat,
                                        static_cast<Uint8>(toChannels), toRate);
    if (built < 0) {
        error = SDL_GetError();
        return false;
    }
    // Zero means the formats already match, so a plain copy is enough.
    if (built == 0) {
        out.assign(data, data + bytes);
        return true;
    }
    // SDL converts in place, so the buffer must have room for the largest intermediate size,
    // len_mult times the input.
    out.assign(bytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)), 0);
    if (bytes) std::memcpy(out.data(), data, bytes);
    cvt.buf = out.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return false;
    }
    // len_cvt is the size really produced; the spare room is cut off so it is not played as sound.
    out.resize(static_cast<std::size_t>(cvt.len_cvt));
    return true;
}

class MixerBackend : public Backend {
public:
    // Needs the mixer open already. The spec is asked for because the device may have opened with
    // values other than those requested.
    MixerBackend() {
        spec_ = querySpec();
        busy_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), false);
    }
    // Order matters: channels stop before their chunks are freed, and the chunks go before the
    // mixer may close.
    ~MixerBackend() override {
        Mix_HaltChannel(-1);
        for (auto& [key, entry] : chunks_) Mix_FreeChunk(entry.chunk);
        chunks_.clear();
        releaseMixer();
    }

    const char* name() const override { return "mixer"; }

    int start(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override {
        Mix_Chunk* chunk = chunkFor(clip);
        if (!chunk) return -1;
        const int channel = freeChannel();
        if (channel < 0) return -1;
        // Set before playing, so the first samples do not sound at the volume left by the
        // channel's previous voice.
        Mix_Volume(channel, toMixVolume(volume));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return -1;
        busy_[static_cast<std::size_t>(channel)] = true;
        return channel;
    }
    void setVolume(int channel, float volume) override {
        if (valid(channel)) Mix_Volume(channel, toMixVolume(volume));
    }
    void pause(int channel) override {
        if (valid(channel)) Mix_Pause(channel);
    }
    void resume(int channel) override {
        if (valid(channel)) Mix_Resume(channel);
    }
    void stop(int channel) override {
        if (!valid(channel)) return;
        Mix_HaltChannel(channel);
        busy_[static_cast<std::size_t>(channel)] = false;
    }
    // Only the bookkeeping changes. The tail plays on unless start() hands the channel out again,
    // which replaces it.
    void release(int channel) override {
        if (valid(channel)) busy_[static_cast<std::size_t>(channel)] = false;
    }
    void collect() override {
        for (auto it = chunks_.begin(); it != chunks_.end();) {
            if (!it->second.clip.expired()) {
                ++it;
                continue;
            }
            // A released channel may still be playing this chunk, whose samples are about to be
            // freed with the entry.
            for (int c = 0; c < static_cast<int>(busy_.size()); ++c)
                if (Mix_GetChunk(c) == it->second.chunk) Mix_HaltChannel(c);
            Mix_FreeChunk(it->second.chunk);
            it = chunks_.erase(it);
        }
    }

private:
    // The weak pointer lets the clip die while its converted copy is cached. data holds the
    // samples that chunk points into, so it must outlive chunk.
    struct Entry {
        std::weak_ptr<const AudioClip> clip;
        std::vector<Uint8> data;
        Mix_Chunk* chunk = nullptr;
    };

    static int toMixVolume(float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        // Adding 0.5 rounds to nearest: 0.7 gives 89.6, then 90.1, stored as 90.
        return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f);
    }
    bool valid(int channel) const { return channel >= 0 && channel < static_cast<int>(busy_.size()); }

    // Takes the lowest free channel. When all 32 are busy it asks for 64 and returns index 32, the
    // first new one; -1 means the limit is reached or no channel was added.
    int freeChannel() {
        for (std::size_t i = 0; i < busy_.size(); ++i)
            if (!busy_[i]) return static_cast<int>(i);
        if (busy_.size() >= kMaxChannels) return -1;
        const std::size_t first = busy_.size();
        const int n = Mix_AllocateChannels(static_cast<int>(std::min<std::size_t>(first * 2, kMaxChannels)));
        busy_.resize(static_cast<std::size_t>(n), false);
        return first < busy_.size() ? static_cast<int>(first) : -1;
    }

    // Converts a clip at its first start and reuses the result afterwards. The cache key is the
    // clip's address, so the weak pointer must confirm that the entry is for this same clip. A
    // failure caches nothing, and start() then returns -1.
    Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = chunks_.find(clip.get());
        if (it != chunks_.end()) {
            if (it->second.clip.lock() == clip) return it->second.chunk;
            // The address belongs to a newer clip now.
            Mix_FreeChunk(it->second.chunk);
            chunks_.erase(it);
        }
        Entry e;
        e.clip = clip;
        std::string error;
        if (!convert(reinterpret_cast<const Uint8*>(clip->samples.data()), clip->samples.size() * sizeof(std::int16_t),
                     AUDIO_S16SYS, clip->channels, clip->sampleRate, spec_.format, spec_.channels, spec_.frequency,
                     e.data, error))
            return nullptr;
        // Gives a clip that converted to nothing a short silent buffer, so the chunk never points
        // at null.
        if (e.data.empty()) e.data.assign(4, 0);
        // SDL_mixer does not copy these samples. Moving the entry into the map is fine, since a
        // moved vector keeps its heap buffer.
        e.chunk = Mix_QuickLoad_RAW(e.data.data(), static_cast<Uint32>(e.data.size()));
        if (!e.chunk) return nullptr;
        Mix_Chunk* chunk = e.chunk;
        chunks_.emplace(clip.get(), std::move(e));
        return chunk;
    }

    DeviceSpec spec_;
    std::vector<bool> busy_;
    std::map<const AudioClip*, Entry> chunks_;
};

}  // namespace

void openDeviceEarly() {
    std::lock_guard<std::mutex> lock(gMixerLock);
    if (gMixerUsers > 0 || gOpenedEarly || gOpening.joinable()) return;
    // The subsystem starts here, on the caller's thread (SDL keeps its
    // subsystem counts unguarded); opening the device is what takes long.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    gOpening.thread = std::thread([] {
        gEarlyOk = Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkSize) == 0;
        if (!gEarlyOk) gEarlyError = Mix_GetError();
        // SDL keeps a per-thread error buffer (opening the device sets and
        // clears errors); a thread SDL did not make must free it itself.
        SDL_TLSCleanup();
    });
}

std::unique_ptr<Backend> makeMixerBackend(std::string& error) {
    if (!acquireMixer(false, error)) return nullptr;
    // The backend takes over the mixer use acquired above and gives it back in its destructor.
    return std::make_unique<MixerBackend>();
}

// SDL_mixer decodes to the format of the current opening, so the clip gets that rate and channel
// count, not the file's. Only the sample type is converted afterwards, to 16-bit.
bool decodeWithMixer(const std::string& bytes, AudioClip& out, std::string& error) {
    if (!acquireMixer(true, error)) {
        error = "no audio decoder: " + error;
        return false;
    }
    bool ok = false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_mixer close the reader, also when decoding fails.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        error = Mix_GetError();
    } else {
        const DeviceSpec spec = querySpec();
        std::vector<Uint8> pcm;
        if (convert(chunk->abuf, chunk->alen, spec.format, spec.channels, spec.frequency, AUDIO_S16SYS, spec.channels,
                    spec.frequency, pcm, error)) {
            out.sampleRate = spec.frequency;
            out.channels = spec.channels;
            out.samples.resize(pcm.size() / sizeof(std::int16_t));
            if (!out.samples.empty()) std::memcpy(out.samples.data(), pcm.data(), out.samples.size() * sizeof(std::int16_t));
            ok = true;
        }
        // The chunk must go before releaseMixer(), which may close the mixer.
        Mix_FreeChunk(chunk);
    }
    releaseMixer();
    return ok;
}

}  // namespace vx::audio
