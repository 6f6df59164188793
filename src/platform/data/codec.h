// How each field type is read from and written to scene JSON, and described in
// the JSON Schema. The registry picks the codec from the field's C++ type.
//
// JSON forms:
//   float/int/bool/string   the JSON value of that type; a number must fit the
//                           field: a float field takes finite numbers a float
//                           can hold, an int field whole numbers in int's range
//                           (3 or 3.0, not 3.5 or 1e20)
//   enum                    its registered name ("PUNCH") or the number of one
//                           (any int when the enum has no names)
//   Vec2 / Vec3             [x, y] / [x, y] or [x, y, z]
//   Color                   [r, g, b] or [r, g, b, a], 0..1 (drawing clamps
//                           other values), or "#rrggbb[aa]"
//   Color32                 [r, g, b, a] in 0..255, or "#rrggbb[aa]"
//   std::vector<T>          an array of T
//   std::optional<T>        null for none, or a T
//   Ref<GameObject>, Ref<C> a path "a/b" from the file's root (null for none);
//                           for a component, the first C on that object
//   Asset<T>                an asset path under assets/ ("sprites/head.png")
//   Prefab                  a template path under assets/resources/ ("Health")
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace vx {

class World;

// What a codec needs while reading: the world, error reporting, and deferred
// reference resolution (references may name objects built later in the file).
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual World& world() = 0;
    // Records the problem with the current field; the loader logs one line
    // naming the file and the JSON path, and skips the component.
    virtual void fail(std::string problem) = 0;
    // Resolves `ref` once the whole file is built, then calls `assign` with
    // the object; `assign` returns false (setting `error`) to reject it.
    virtual void deferObjectRef(const nlohmann::json& ref,
                                std::function<bool(GameObject*, std::string& error)> assign) = 0;
    // Pushes/pops a JSON path segment (array index or key) for error lines.
    virtual void push(std::string segment) = 0;
    virtual void pop() = 0;
};

// What a codec needs while writing (copying object trees).
class SaveContext {
public:
    virtual ~SaveContext() = default;
    virtual nlohmann::json objectRef(const GameObject* object) = 0;
};

template <class T, class = void>
struct Codec;  // no codec for this field type: register it differently

// What a JSON value is, for error lines ("number", "array", ...; a value the
// parser cut off for nesting too deep says so).
std::string jsonKind(const nlohmann::json& j);

// A JSON number as a float field can hold it: finite and within float's
// range. False with `problem` set otherwise.
bool jsonToFloat(const nlohmann::json& j, float& out, std::string& problem);
// A JSON number that is a whole number within [min, max] (3.0 counts; 3.5
// and anything out of range do not).
bool jsonToInteger(const nlohmann::json& j, long long min, long long max, long long& out, std::string& problem);

// ---- enums -----------------------------------------------------------------

template <class E>
struct EnumNames {
    // Filled by VX_ENUM; empty means "numbers only".
    static std::vector<std::pair<std::string, int>>& table() {
        static std::vector<std::pair<std::string, int>> t;
        return t;
    }
};

template <class E>
struct EnumRegistrar {
    EnumRegistrar(std::vector<std::pair<std::string, int>> names) { EnumNames<E>::table() = std::move(names); }
};

#define VX_ENUM_CAT2(a, b) a##b
#define VX_ENUM_CAT(a, b) VX_ENUM_CAT2(a, b)
// Gives an enum's values their names in scene files:
//   VX_ENUM(TYPE_ATTACK, {{"KICK", 0}, {"PUNCH", 1}});
#define VX_ENUM(Enum, ...) \
    static const ::vx::EnumRegistrar<Enum> VX_ENUM_CAT(vxEnumRegistrar_, __LINE__)(__VA_ARGS__)

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool read(E& v, const nlohmann::json& j, LoadContext& ctx) {
        const auto& names = EnumNames<E>::table();
        if (j.is_number()) {
            long long n = 0;
            std::string problem;
            if (!jsonToInteger(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n, problem)) {
                ctx.fail(problem);
                return false;
            }
            // With names, only the numbers of named values: any other would
            // reach switches over the enum that know nothing of it.
            bool named = names.empty();
            for (auto& entry : names) named = named || entry.second == n;
            if (!named) {
                ctx.fail("no value numbered " + std::to_string(n));
                return false;
            }
            v = static_cast<E>(static_cast<int>(n));
            return true;
        }
        if (j.is_string()) {
            for (auto& [n, i] : EnumNames<E>::table())
                if (n == j.get_ref<const std::string&>()) {
                    v = static_cast<E>(i);
                    return true;
                }
            ctx.fail("unknown value \"" + j.get<std::string>() + "\"");
            return false;
        }
        ctx.fail("expected an enum name or number, got " + jsonKind(j));
        return false;
    }
    static nlohmann::json write(const E& v, SaveContext&) {
        for (auto& [n, i] : EnumNames<E>::table())
            if (i == static_cast<int>(v)) return n;
        return static_cast<int>(v);
    }
    static nlohmann::json schema() {
        if (EnumNames<E>::table().empty())
            return {{"type", "integer"},
                    {"minimum", std::numeric_limits<int>::min()},
                    {"maximum", std::numeric_limits<int>::max()}};
        nlohmann::json values = nlohmann::json::array();
        for (auto& [n, i] : EnumNames<E>::table()) values.push_back(n);
        for (auto& [n, i] : EnumNames<E>::table()) values.push_back(i);
        return {{"enum", values}};
    }
};

// ---- scalars ---------------------------------------------------------------

template <>
struct Codec<float> {
    static bool read(float& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const float& v, SaveContext&) { return v; }
    static nlohmann::json schema();
};
template <>
struct Codec<double> {
    static bool read(double& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const double& v, SaveContext&) { return v; }
    static nlohmann::json schema();
};
template <>
struct Codec<int> {
    static bool read(int& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const int& v, SaveContext&) { return v; }
    static nlohmann::json schema();
};
template <>
struct Codec<bool> {
    static bool read(bool& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const bool& v, SaveContext&) { return v; }
    static nlohmann::json schema() { return {{"type", "boolean"}}; }
};
template <>
struct Codec<std::string> {
    static bool read(std::string& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const std::string& v, SaveContext&) { return v; }
    static nlohmann::json schema() { return {{"type", "string"}}; }
};
template <>
struct Codec<Vec2> {
    static bool read(Vec2& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const Vec2& v, SaveContext&) { return {v.x, v.y}; }
    static nlohmann::json schema();
};
template <>
struct Codec<Vec3> {
    static bool read(Vec3& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const Vec3& v, SaveContext&) { return {v.x, v.y, v.z}; }
    static nlohmann::json schema();
};
template <>
struct Codec<Color> {
    static bool read(Color& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const Color& v, SaveContext&) { return {v.r, v.g, v.b, v.a}; }
    static nlohmann::json schema();
};
template <>
struct Codec<Color32> {
    static bool read(Color32& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const Color32& v, SaveContext&) { return {v.r, v.g, v.b, v.a}; }
    static nlohmann::json schema();
};

// ---- arrays ----------------------------------------------------------------

template <class T>
struct Codec<std::vector<T>> {
    static bool read(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.fail("expected an array, got " + jsonKind(j));
            return false;
        }
        // Sized first: deferred references keep the address of their element.
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.push(std::to_string(i));
            bool ok = Codec<T>::read(v[i], j[i], ctx);
            ctx.pop();
            if (!ok) return false;
        }
        return true;
    }
    static nlohmann::json write(const std::vector<T>& v, SaveContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(Codec<T>::write(e, ctx));
        return a;
    }
    static nlohmann::json schema() { return {{"type", "array"}, {"items", Codec<T>::schema()}}; }
};

// ---- optional values -------------------------------------------------------

// null for none, otherwise the value.
template <class T>
struct Codec<std::optional<T>> {
    static bool read(std::optional<T>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        T t{};
        if (!Codec<T>::read(t, j, ctx)) return false;
        v = std::move(t);
        return true;
    }
    static nlohmann::json write(const std::optional<T>& v, SaveContext& ctx) {
        return v ? Codec<T>::write(*v, ctx) : nlohmann::json(nullptr);
    }
    static nlohmann::json schema() { return {{"oneOf", {Codec<T>::schema(), {{"type", "null"}}}}}; }
};

// ---- references ------------------------------------------------------------

bool isReferenceJson(const nlohmann::json& j);
nlohmann::json referenceSchema(const char* targetType);

template <class T>
struct Codec<Ref<T>> {
    static bool read(Ref<T>& r, const nlohmann::json& j, LoadContext& ctx) {
        r.reset();
        if (j.is_null()) return true;
        if (!isReferenceJson(j)) {
            ctx.fail("expected an object path or null, got " + jsonKind(j));
            return false;
        }
        Ref<T>* target = &r;
        ctx.deferObjectRef(j, [target](GameObject* o, std::string& error) {
            if constexpr (std::is_same_v<T, GameObject>) {
                target->reset(o);
                return true;
            } else {
                T* c = o->getComponent<T>();
                if (!c) {
                    error = "object \"" + o->name() + "\" has no component of the referenced type";
                    return false;
                }
                target->reset(c);
                return true;
            }
        });
        return true;
    }
    static nlohmann::json write(const Ref<T>& r, SaveContext& ctx) {
        T* t = r.get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) return ctx.objectRef(t);
        else return ctx.objectRef(&t->gameObject());
    }
    static nlohmann::json schema() {
        return referenceSchema(std::is_same_v<T, GameObject> ? "object" : "component");
    }
};

// ---- assets ----------------------------------------------------------------

// An asset loaded by path and shared by everything that names the same path.
// Each asset type provides AssetLoader<T>::load.
template <class T>
struct Asset {
    std::string path;
    std::shared_ptr<const T> ptr;
    const T* get() const { return ptr.get(); }
    const T* operator->() const { return ptr.get(); }
    const T& operator*() const { return *ptr; }
    explicit operator bool() const { return static_cast<bool>(ptr); }
};

template <class T>
struct AssetLoader;  // static std::shared_ptr<const T> load(World&, const std::string& path, std::string& error);

// Cached per world by type and path.
std::shared_ptr<const void> cachedAsset(World& world, std::type_index type, const std::string& path);
void storeAsset(World& world, std::type_index type, const std::string& path, std::shared_ptr<const void> asset);

template <class T>
Asset<T> loadAsset(World& world, const std::string& path, std::string& error) {
    Asset<T> a;
    a.path = path;
    if (auto c = cachedAsset(world, std::type_index(typeid(T)), path)) {
        a.ptr = std::static_pointer_cast<const T>(c);
        return a;
    }
    a.ptr = AssetLoader<T>::load(world, path, error);
    if (a.ptr) storeAsset(world, std::type_index(typeid(T)), path, a.ptr);
    return a;
}

template <class T>
struct Codec<Asset<T>> {
    static bool read(Asset<T>& a, const nlohmann::json& j, LoadContext& ctx) {
        a = {};
        if (j.is_null()) return true;
        if (!j.is_string()) {
            ctx.fail("expected an asset path, got " + jsonKind(j));
            return false;
        }
        std::string error;
        a = loadAsset<T>(ctx.world(), j.get<std::string>(), error);
        if (!a.ptr) {
            ctx.fail(error.empty() ? "asset \"" + j.get<std::string>() + "\" could not be loaded" : error);
            return false;
        }
        return true;
    }
    static nlohmann::json write(const Asset<T>& a, SaveContext&) {
        if (!a.ptr) return nullptr;
        return a.path;
    }
    static nlohmann::json schema() { return {{"type", {"string", "null"}}}; }
};

}  // namespace vx
