#include "platform/data/codec.h"

#include <cstdlib>
#include <map>

#include "platform/core/world.h"

namespace vx {

namespace {
std::string typeProblem(const char* want, const nlohmann::json& j) {
    return std::string("expected ") + want + ", got " + j.type_name();
}

bool readFloats(const nlohmann::json& j, float* out, std::size_t minN, std::size_t maxN, LoadContext& ctx) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) {
        ctx.fail("expected an array of " + std::to_string(minN) + (minN == maxN ? "" : " to " + std::to_string(maxN)) +
                 " numbers");
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            ctx.fail("expected a number at index " + std::to_string(i) + ", got " + j[i].type_name());
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

bool parseHex(const std::string& s, std::uint8_t out[4]) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    out[3] = 255;
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        char buf[3] = {s[1 + i * 2], s[2 + i * 2], 0};
        char* end = nullptr;
        long v = std::strtol(buf, &end, 16);
        if (end != buf + 2) return false;
        out[i] = static_cast<std::uint8_t>(v);
    }
    return true;
}
}  // namespace

bool Codec<float>::read(float& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number()) return ctx.fail(typeProblem("a number", j)), false;
    v = j.get<float>();
    return true;
}
bool Codec<double>::read(double& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number()) return ctx.fail(typeProblem("a number", j)), false;
    v = j.get<double>();
    return true;
}
bool Codec<int>::read(int& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number_integer()) return ctx.fail(typeProblem("an integer", j)), false;
    v = j.get<int>();
    return true;
}
bool Codec<bool>::read(bool& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_boolean()) return ctx.fail(typeProblem("true or false", j)), false;
    v = j.get<bool>();
    return true;
}
bool Codec<std::string>::read(std::string& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_string()) return ctx.fail(typeProblem("a string", j)), false;
    v = j.get<std::string>();
    return true;
}
bool Codec<Vec2>::read(Vec2& v, const nlohmann::json& j, LoadContext& ctx) {
    float f[2];
    if (!readFloats(j, f, 2, 2, ctx)) return false;
    v = {f[0], f[1]};
    return true;
}
nlohmann::json Codec<Vec2>::schema() {
    return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 2}, {"maxItems", 2}};
}
bool Codec<Vec3>::read(Vec3& v, const nlohmann::json& j, LoadContext& ctx) {
    float f[3] = {0, 0, 0};
    if (!readFloats(j, f, 2, 3, ctx)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}
nlohmann::json Codec<Vec3>::schema() {
    return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 2}, {"maxItems", 3}};
}
bool Codec<Color>::read(Color& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) {
        std::uint8_t b[4];
        if (!parseHex(j.get<std::string>(), b)) return ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\""), false;
        v = Color32{b[0], b[1], b[2], b[3]}.toColor();
        return true;
    }
    float f[4] = {1, 1, 1, 1};
    if (!readFloats(j, f, 3, 4, ctx)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}
nlohmann::json Codec<Color>::schema() {
    return {{"oneOf",
             {{{"type", "array"}, {"items", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}}, {"minItems", 3},
               {"maxItems", 4}},
              {{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}}}}};
}
bool Codec<Color32>::read(Color32& v, const nlohmann::json& j, LoadContext& ctx) {
    std::uint8_t b[4] = {255, 255, 255, 255};
    if (j.is_string()) {
        if (!parseHex(j.get<std::string>(), b)) return ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\""), false;
    } else {
        if (!j.is_array() || j.size() < 3 || j.size() > 4)
            return ctx.fail("expected an array of 3 or 4 integers 0..255"), false;
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number_integer() || j[i].get<int>() < 0 || j[i].get<int>() > 255)
                return ctx.fail("expected an integer 0..255 at index " + std::to_string(i)), false;
            b[i] = static_cast<std::uint8_t>(j[i].get<int>());
        }
    }
    v = {b[0], b[1], b[2], b[3]};
    return true;
}
nlohmann::json Codec<Color32>::schema() {
    return {{"oneOf",
             {{{"type", "array"}, {"items", {{"type", "integer"}, {"minimum", 0}, {"maximum", 255}}}, {"minItems", 3},
               {"maxItems", 4}},
              {{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}}}}};
}

bool isReferenceJson(const nlohmann::json& j) {
    if (j.is_string()) return true;
    if (j.is_object() && j.size() == 1 && (j.contains("$path") || j.contains("$ext"))) return true;
    return false;
}

nlohmann::json referenceSchema(const char* targetType) {
    return {{"type", {"string", "null"}},
            {"description", std::string("path of the referenced ") + targetType + " from the file's root"}};
}

// Per-world cache of loaded assets.
namespace {
class AssetCache : public Service {
public:
    using Service::Service;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> entries;
};
}  // namespace

std::shared_ptr<const void> cachedAsset(World& world, std::type_index type, const std::string& path) {
    auto& c = world.service<AssetCache>();
    auto it = c.entries.find({type, path});
    return it == c.entries.end() ? nullptr : it->second;
}

void storeAsset(World& world, std::type_index type, const std::string& path, std::shared_ptr<const void> asset) {
    world.service<AssetCache>().entries[{type, path}] = std::move(asset);
}

}  // namespace vx
