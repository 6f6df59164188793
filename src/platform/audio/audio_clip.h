// Audio clips: sounds held in memory as 16-bit PCM.
//
// A clip is an asset loaded by path (Asset<AudioClip> in a component field,
// or loadAudioClip in code) and shared by everything that names the same path:
//   "sounds/hit.wav", "music/menu.ogg"   a file under assets/, decoded once at
//                                         load by SDL_mixer (WAV, OGG, and the
//                                         other formats the installed mixer reads)
//   "synth:hit", "synth:music_calm", ... a clip built at load from a short
//                                         recipe in assets/audio/synth.json
//                                         (synth.h describes the format)
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/codec.h"

namespace vx {

class World;

struct AudioClip {
    // The path it was loaded from (or a name given by the code that built it).
    std::string name;
    int sampleRate = 44100;
    // 1 (mono) or 2 (stereo, interleaved left/right).
    int channels = 1;
    std::vector<std::int16_t> samples;

    // Sample frames (one sample per channel).
    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    // Length in seconds.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

template <>
struct AssetLoader<AudioClip> {
    // Null with `error` set when the path names no file, the file cannot be
    // decoded, or the synthesised name is unknown.
    static std::shared_ptr<const AudioClip> load(World& world, const std::string& path, std::string& error);
};

// Loads (or takes from the world's cache) a clip; on failure logs one error
// line naming the path and the problem, and returns an empty asset.
Asset<AudioClip> loadAudioClip(World& world, const std::string& path);

}  // namespace vx
