/*
 * Turns JSON values from scene files into typed field values, describes the accepted forms as JSON
 * Schema, and keeps loaded assets per world. Each read checks the value first, through the number
 * and hex helpers where they apply, and assigns its target only on success, so a refused value
 * leaves the field as it was. Failures go to the LoadContext and come back as false. The schema
 * functions state the same limits that the reads enforce, so the two must change together. The
 * asset functions share one service held by the World.
 */
#include "platform/data/codec.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#include "platform/core/json_file.h"
#include "platform/core/world.h"
#include "platform/data/loader.h"

namespace vx {

// The depth check comes first, because type_name alone would report a cut-off value as an ordinary
// one.
std::string jsonKind(const nlohmann::json& j) {
    if (files::isTooDeep(j)) return files::excerpt(j);
    return j.type_name();
}

bool jsonToFloat(const nlohmann::json& j, float& out, std::string& problem) {
    if (!j.is_number()) {
        problem = "expected a number, got " + jsonKind(j);
        return false;
    }
    // Converting a double beyond float's range is undefined; beyond it or
    // not finite, the number is refused rather than turned into inf.
    const double d = j.get<double>();
    // NaN must be caught here: it compares false with everything, so the range test below would
    // let it through to the cast.
    if (!std::isfinite(d)) {
        problem = "not a finite number";
        return false;
    }
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        problem = "number out of range: " + files::excerpt(j);
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Takes the three ways the JSON library stores a number in turn; out is written only on success.
bool jsonToInteger(const nlohmann::json& j, long long min, long long max, long long& out, std::string& problem) {
    auto outOfRange = [&] {
        problem = "number out of range " + std::to_string(min) + ".." + std::to_string(max) + ": " + files::excerpt(j);
        return false;
    };
    // Must be tested before is_number_integer, which is also true for unsigned values; a number
    // above the int64 range would otherwise be read as a negative one. A negative max is handled
    // apart, since cast to unsigned it would become a huge limit.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (max < 0 || u > static_cast<std::uint64_t>(max)) return outOfRange();
        out = static_cast<long long>(u);
    } else if (j.is_number_integer()) {
        const auto i = j.get<std::int64_t>();
        if (i < min || i > max) return outOfRange();
        out = i;
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        // 3.0 equals its floor and becomes 3, while 3.5 does not and is refused. Infinity equals
        // its own floor, hence the separate finite test.
        if (!std::isfinite(d) || d != std::floor(d)) {
            problem = "expected a whole number, got " + files::excerpt(j);
            return false;
        }
        if (d < static_cast<double>(min) || d > static_cast<double>(max)) return outOfRange();
        out = static_cast<long long>(d);
    } else {
        problem = "expected an integer, got " + jsonKind(j);
        return false;
    }
    return true;
}

namespace {
std::string typeProblem(const char* want, const nlohmann::json& j) {
    return std::string("expected ") + want + ", got " + jsonKind(j);
}

// The bounds are the ones jsonToFloat applies, held as double so that they are written exactly.
nlohmann::json floatSchema() {
    const double m = std::numeric_limits<float>::max();
    return {{"type", "number"}, {"minimum", -m}, {"maximum", m}};
}

// Fills out[0] up to the array's length and leaves later elements alone, so callers preset the
// defaults for optional ones. The length check keeps writes within maxN, which must not exceed the
// caller's buffer. On a bad element the earlier ones are already written, so callers pass a local
// array.
bool readFloats(const nlohmann::json& j, float* out, std::size_t minN, std::size_t maxN, LoadContext& ctx) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) {
        ctx.fail("expected an array of " + std::to_string(minN) + (minN == maxN ? "" : " to " + std::to_string(maxN)) +
                 " numbers");
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        std::string problem;
        if (!jsonToFloat(j[i], out[i], problem)) {
            ctx.fail(problem + " at index " + std::to_string(i));
            return false;
        }
    }
    return true;
}

// Six digits give three bytes and leave alpha at 255; eight digits overwrite it. For "#ff8000" the
// loop runs for i = 0 to 2, reading "ff", "80" and "00" into 255, 128 and 0.
bool parseHex(const std::string& s, std::uint8_t out[4]) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    out[3] = 255;
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        char buf[3] = {s[1 + i * 2], s[2 + i * 2], 0};
        char* end = nullptr;
        long v = std::strtol(buf, &end, 16);
        // strtol stops at the first character it cannot use, so an end short of two characters
        // means a bad pair.
        if (end != buf + 2) return false;
        out[i] = static_cast<std::uint8_t>(v);
    }
    return true;
}
}  // namespace

bool Codec<float>::read(float& v, const nlohmann::json& j, LoadContext& ctx) {
    std::string problem;
    // The comma expression reports the problem and then yields false; the other reads use the same
    // form.
    if (!jsonToFloat(j, v, problem)) return ctx.fail(problem), false;
    return true;
}
nlohmann::json Codec<float>::schema() { return floatSchema(); }
bool Codec<double>::read(double& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number()) return ctx.fail(typeProblem("a number", j)), false;
    const double d = j.get<double>();
    if (!std::isfinite(d)) return ctx.fail("not a finite number"), false;
    v = d;
    return true;
}
nlohmann::json Codec<double>::schema() {
    const double m = std::numeric_limits<double>::max();
    return {{"type", "number"}, {"minimum", -m}, {"maximum", m}};
}
bool Codec<int>::read(int& v, const nlohmann::json& j, LoadContext& ctx) {
    long long n = 0;
    std::string problem;
    // Passing int's own limits makes the narrowing cast below exact.
    if (!jsonToInteger(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n, problem))
        return ctx.fail(problem), false;
    v = static_cast<int>(n);
    return true;
}
nlohmann::json Codec<int>::schema() {
    return {{"type", "integer"},
            {"minimum", std::numeric_limits<int>::min()},
            {"maximum", std::numeric_limits<int>::max()}};
}
bool Codec<bool>::read(bool& v, const nlohmann::json& j, LoadContext& ctx) {
    // The numbers 0 and 1 are not taken as booleans.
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
    // Needs no initial values: exactly two elements are required, so a successful readFloats sets
    // both.
    float f[2];
    if (!readFloats(j, f, 2, 2, ctx)) return false;
    v = {f[0], f[1]};
    return true;
}
nlohmann::json Codec<Vec2>::schema() {
    return {{"type", "array"}, {"items", floatSchema()}, {"minItems", 2}, {"maxItems", 2}};
}
bool Codec<Vec3>::read(Vec3& v, const nlohmann::json& j, LoadContext& ctx) {
    // The preset zero is what z keeps when the array has two elements: [1, 2] reads as (1, 2, 0).
    float f[3] = {0, 0, 0};
    if (!readFloats(j, f, 2, 3, ctx)) return false;
    v = {f[0], f[1], f[2]};
    return true;
}
nlohmann::json Codec<Vec3>::schema() {
    return {{"type", "array"}, {"items", floatSchema()}, {"minItems", 2}, {"maxItems", 3}};
}
bool Codec<Color>::read(Color& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) {
        std::uint8_t b[4];
        if (!parseHex(j.get<std::string>(), b)) return ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\""), false;
        v = Color32{b[0], b[1], b[2], b[3]}.toColor();
        return true;
    }
    // Alpha stays 1 when only three numbers are given. Components are not limited to 0..1 here.
    float f[4] = {1, 1, 1, 1};
    if (!readFloats(j, f, 3, 4, ctx)) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}
nlohmann::json Codec<Color>::schema() {
    return {{"oneOf",
             {{{"type", "array"}, {"items", floatSchema()}, {"minItems", 3}, {"maxItems", 4}},
              {{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}}}}};
}
// Starts from opaque white, so a three-element array keeps alpha 255. The bytes are gathered in b
// and copied to v at the end, so an error at a later index changes nothing.
bool Codec<Color32>::read(Color32& v, const nlohmann::json& j, LoadContext& ctx) {
    std::uint8_t b[4] = {255, 255, 255, 255};
    if (j.is_string()) {
        if (!parseHex(j.get<std::string>(), b)) return ctx.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\""), false;
    } else {
        if (!j.is_array() || j.size() < 3 || j.size() > 4)
            return ctx.fail("expected an array of 3 or 4 integers 0..255"), false;
        for (std::size_t i = 0; i < j.size(); ++i) {
            long long n = 0;
            std::string problem;
            // Whole doubles such as 128.0 pass as well. The helper's own message is dropped for
            // one that names the index.
            if (!jsonToInteger(j[i], 0, 255, n, problem))
                return ctx.fail("expected an integer 0..255 at index " + std::to_string(i)), false;
            b[i] = static_cast<std::uint8_t>(n);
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

// An object counts only when "$path" or "$ext" is its sole key. Null gives false, so Codec<Ref<T>>
// handles it before asking.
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
    // Keyed by type as well as path, so one path can be held as several asset types, and the type
    // tells the caller what the untyped pointer may be cast back to. The shared pointers keep
    // assets alive as long as their entries.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> entries;
};
}  // namespace

// Returns null on a miss, which loadAsset takes as the signal to load. Even a lookup creates the
// cache service if the world has none yet.
std::shared_ptr<const void> cachedAsset(World& world, std::type_index type, const std::string& path) {
    auto& c = world.service<AssetCache>();
    auto it = c.entries.find({type, path});
    return it == c.entries.end() ? nullptr : it->second;
}

// Replaces an existing entry for the same key; holders of the earlier pointer keep their asset.
// loadAsset calls this only for a non-null result, so a failed load is tried again next time.
void storeAsset(World& world, std::type_index type, const std::string& path, std::shared_ptr<const void> asset) {
    world.service<AssetCache>().entries[{type, path}] = std::move(asset);
}

}  // namespace vx
