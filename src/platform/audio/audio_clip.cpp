/*
 * Turns an asset path into a shared clip, either built by the synth code or read whole from the
 * asset folder and decoded in memory. load() reports failure through its return value and the
 * error string and logs nothing itself; loadAudioClip() wraps the asset lookup and writes the
 * single log line.
 */
#include "platform/audio/audio_clip.h"

#include <fstream>
#include <sstream>

#include "platform/audio/audio_service.h"
#include "platform/audio/backend.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace vx {

namespace {

constexpr std::string_view kSynthPrefix = "synth:";

}  // namespace

std::shared_ptr<const AudioClip> AssetLoader<AudioClip>::load(World& world, const std::string& path,
                                                               std::string& error) {
    // "synth:hit" reaches synth::make as "hit"; no file is touched and the audio service is not
    // started.
    if (path.starts_with(kSynthPrefix)) {
        return synth::make(world, std::string_view(path).substr(kSynthPrefix.size()), error);
    }
    // The sound output starts before the first file is decoded, so that the
    // decoder shares the device's opening (and its format) in a window run.
    world.service<AudioService>();
    const std::filesystem::path file = world.assetDir() / path;
    std::error_code ec;
    std::ifstream in;
    // An empty path would name the asset folder itself, and a folder is refused too; both end in
    // the "no such file" error.
    if (!path.empty() && std::filesystem::is_regular_file(file, ec)) in.open(file, std::ios::binary);
    if (!in.is_open()) {
        error = "audio clip \"" + path + "\": no such file " + file.string();
        return nullptr;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto clip = std::make_shared<AudioClip>();
    clip->name = path;
    std::string problem;
    if (!audio::decodeWithMixer(bytes.str(), *clip, problem)) {
        error = "audio clip \"" + path + "\": cannot decode " + file.string() + ": " + problem;
        return nullptr;
    }
    return clip;
}

Asset<AudioClip> loadAudioClip(World& world, const std::string& path) {
    std::string error;
    Asset<AudioClip> a = loadAsset<AudioClip>(world, path, error);
    if (!a) log::error(error.empty() ? "audio clip \"" + path + "\" could not be loaded" : error);
    return a;
}

}  // namespace vx
