/*
 * Reads a template's JSON from disk and parses it into a shared, read-only TemplateData. Each
 * failure comes back as a null result with the error string filled in, so logging is left to the
 * caller.
 */
#include "platform/data/prefab.h"

#include "platform/core/json_file.h"
#include "platform/core/world.h"
#include "platform/data/loader.h"

namespace vx {

std::shared_ptr<const TemplateData> AssetLoader<TemplateData>::load(World& world, const std::string& path,
                                                                    std::string& error) {
    // The empty test has to come before front(), which is undefined on an empty string.
    if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') {
        error = "bad template path \"" + path + "\"";
        return nullptr;
    }
    std::filesystem::path file = world.assetDir() / "resources" / (path + ".json");
    std::string text, why;
    if (const files::ReadStatus s = files::readText(file, text, why); s != files::ReadStatus::Ok) {
        error = s == files::ReadStatus::Missing ? "no template \"" + path + "\" (" + file.string() + ")"
                                                : "cannot read template \"" + path + "\" (" + file.string() + "): " + why;
        return nullptr;
    }
    auto data = std::make_shared<TemplateData>();
    data->path = path;
    // Short label for error lines: "a/b" gives "resources/a/b.json", without the asset folder that
    // the real path has.
    data->file = "resources/" + path + ".json";
    std::string problem;
    if (!loader::parseFile(text, data->json, problem)) {
        error = data->file + ": " + problem;
        return nullptr;
    }
    return data;
}

Prefab loadPrefab(World& world, const std::string& path, std::string& error) {
    return loadAsset<TemplateData>(world, path, error);
}

}  // namespace vx
