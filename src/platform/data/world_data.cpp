// The World's scene loading and instantiation, built on the loader.
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/loader.h"
#include "platform/data/prefab.h"

namespace vx {

namespace {
// The label goes in front of the parser's reason, so the log line says which scene text is broken.
// Both callers run this before unloadScene, which is why malformed text leaves the current scene
// in place.
bool parseScene(std::string_view text, const std::string& label, nlohmann::json& out) {
    std::string error;
    if (loader::parseFile(text, out, error)) return true;
    log::error(label + ": " + error);
    return false;
}
}  // namespace

bool World::loadSceneNow(std::string_view name) {
    // The name becomes part of a path under "scenes", so an empty name, one with a slash such as
    // "a/b", or one holding ".." anywhere is refused before the path is built.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) {
        log::error("bad scene name \"" + std::string(name) + "\"");
        return false;
    }
    std::filesystem::path file = options_.assetDir / "scenes" / (std::string(name) + ".json");
    std::ifstream in(file);
    if (!in) {
        log::error("no scene named \"" + std::string(name) + "\" (" + file.string() + ")");
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json scene;
    std::string label = "scenes/" + std::string(name) + ".json";
    if (!parseScene(text, label, scene)) return false;
    // The returns of false all lie above this line, because the old scene is gone once it runs.
    // sceneName_ is set before the build, so it already holds the new name while buildScene and
    // the callbacks run.
    unloadScene();
    sceneName_ = std::string(name);
    loader::buildScene(*this, scene, label);
    for (auto& cb : sceneLoaded) cb(sceneName_);
    return true;
}

bool World::loadSceneFromString(std::string_view text, std::string_view label) {
    nlohmann::json scene;
    if (!parseScene(text, std::string(label), scene)) return false;
    unloadScene();
    sceneName_ = std::string(label);
    // The build's result is held back until the sceneLoaded callbacks have run, so they are called
    // even when it is false.
    bool ok = loader::buildScene(*this, scene, std::string(label));
    for (auto& cb : sceneLoaded) cb(sceneName_);
    return ok;
}

GameObject* World::instantiate(const GameObject& original, GameObject* parent) {
    return loader::copyTree(*this, original, parent, nullptr, nullptr);
}

// The position and rotation go on as addresses of this call's own parameters, which live until
// copyTree returns; the overload without them passes null for both.
GameObject* World::instantiate(const GameObject& original, Vec3 position, float rotation, GameObject* parent) {
    return loader::copyTree(*this, original, parent, &position, &rotation);
}

GameObject* World::instantiate(const Prefab& prefab, GameObject* parent) {
    if (!prefab) return nullptr;
    return loader::buildTemplate(*this, *prefab, parent, nullptr, nullptr);
}

GameObject* World::instantiate(const Prefab& prefab, Vec3 position, float rotation, GameObject* parent) {
    if (!prefab) return nullptr;
    return loader::buildTemplate(*this, *prefab, parent, &position, &rotation);
}

// Loading and building fail separately: a failed load is logged here, while a template that loads
// goes through the prefab overload and returns whatever that gives.
GameObject* World::instantiateResource(std::string_view path, GameObject* parent) {
    std::string error;
    Prefab p = loadPrefab(*this, std::string(path), error);
    if (!p) {
        log::error(error);
        return nullptr;
    }
    return instantiate(p, parent);
}

}  // namespace vx
