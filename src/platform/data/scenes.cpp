/*
 * Reads scene and template text and hands the parsed JSON to the loader, which builds the objects
 * into the world. Scene loads run in a fixed order: parse, begin the load, build, end the load.
 * The instantiate overloads differ in what they copy or build and in whether they pass a
 * placement, given to the loader as pointers that are null when there is none.
 */
#include "platform/data/scenes.h"

#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/loader.h"

namespace vx {

namespace {

bool parseScene(std::string_view text, const std::string& label, nlohmann::json& out) {
    std::string error;
    if (loader::parseFile(text, out, error)) return true;
    log::error(label + ": " + error);
    return false;
}

// Every world carries out its requested scene loads with loadSceneNow.
[[maybe_unused]] const bool kSceneLoaderInstalled = [] {
    World::installSceneLoader(&loadSceneNow);
    return true;
}();

}  // namespace

bool loadSceneNow(World& world, std::string_view name) {
    // A slash is refused too, so scenes sit directly in the scenes folder, while template paths
    // may name subfolders.
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) {
        log::error("bad scene name \"" + std::string(name) + "\"");
        return false;
    }
    std::filesystem::path file = world.assetDir() / "scenes" / (std::string(name) + ".json");
    std::string text, why;
    if (const files::ReadStatus s = files::readText(file, text, why); s != files::ReadStatus::Ok) {
        if (s == files::ReadStatus::Missing) log::error("no scene named \"" + std::string(name) + "\" (" + file.string() + ")");
        else log::error("cannot read scene \"" + std::string(name) + "\" (" + file.string() + "): " + why);
        return false;
    }
    nlohmann::json scene;
    std::string label = "scenes/" + std::string(name) + ".json";
    // Parsing comes before beginSceneLoad, so malformed text returns while the current scene is
    // still untouched.
    if (!parseScene(text, label, scene)) return false;
    world.beginSceneLoad(std::string(name));
    loader::buildScene(world, scene, label);
    world.endSceneLoad();
    return true;
}

bool loadSceneFromString(World& world, std::string_view text, std::string_view label) {
    nlohmann::json scene;
    if (!parseScene(text, std::string(label), scene)) return false;
    world.beginSceneLoad(std::string(label));
    // The result is kept rather than returned at once, because endSceneLoad must follow
    // beginSceneLoad even when the text is valid JSON but not a scene.
    bool ok = loader::buildScene(world, scene, std::string(label));
    world.endSceneLoad();
    return ok;
}

GameObject* instantiate(World& world, const GameObject& original, GameObject* parent) {
    return loader::copyTree(world, original, parent, nullptr, nullptr);
}

GameObject* instantiate(World& world, const GameObject& original, Vec3 position, float rotation, GameObject* parent) {
    // These are addresses of by-value parameters, valid only until this call returns.
    return loader::copyTree(world, original, parent, &position, &rotation);
}

GameObject* instantiate(World& world, const Prefab& prefab, GameObject* parent) {
    if (!prefab) return nullptr;
    return loader::buildTemplate(world, *prefab, parent, nullptr, nullptr);
}

GameObject* instantiate(World& world, const Prefab& prefab, Vec3 position, float rotation, GameObject* parent) {
    if (!prefab) return nullptr;
    return loader::buildTemplate(world, *prefab, parent, &position, &rotation);
}

GameObject* instantiateResource(World& world, std::string_view path, GameObject* parent) {
    std::string error;
    Prefab p = loadPrefab(world, std::string(path), error);
    if (!p) {
        // loadPrefab only fills in the error, so the line is logged here.
        log::error(error);
        return nullptr;
    }
    return instantiate(world, p, parent);
}

}  // namespace vx
