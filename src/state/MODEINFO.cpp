/*
 * Converts a catalogue entry to and from JSON and describes its shape as a schema. Reading is
 * strict about names but lenient about absence: an unknown key fails the entry, while a missing
 * one leaves the blank value. The key names recur in the reader, the writer, the schema and kKeys,
 * so a new field has to be added to all four.
 */
#include "state/MODEINFO.h"

namespace vx {
namespace {

// Reads `key` of `j` into `field` when present (the field keeps its value otherwise).
template <class F>
bool readKey(F& field, const nlohmann::json& j, const char* key, LoadContext& ctx) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // The result is held in `ok` so that pop() also runs after a failed read and the context stays
    // balanced.
    ctx.push(key);
    const bool ok = Codec<F>::read(field, *it, ctx);
    ctx.pop();
    return ok;
}

// A key absent from this list is rejected before its readKey call is reached.
constexpr const char* kKeys[] = {"keyMode", "nameUI", "maxLevel", "price", "imageMode", "indexMode", "keyNext"};

}  // namespace

bool Codec<MODEINFO>::read(MODEINFO& v, const nlohmann::json& j, LoadContext& ctx) {
    // Clearing first keeps a reused object's old values from showing through where keys are
    // missing.
    v = {};
    if (!j.is_object()) {
        ctx.fail("expected a mode entry object, got " + std::string(j.type_name()));
        return false;
    }
    // Names are checked before any field is read, so a misspelt "maxlevel" is reported instead of
    // quietly leaving maxLevel at 0.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : kKeys) known = known || it.key() == k;
        if (!known) {
            ctx.fail("unknown mode entry field \"" + it.key() + "\"");
            return false;
        }
    }
    // The chain stops at the first field that fails, so after a false result `v` may be partly
    // filled.
    return readKey(v.keyMode, j, "keyMode", ctx) && readKey(v.nameUI, j, "nameUI", ctx) &&
           readKey(v.maxLevel, j, "maxLevel", ctx) && readKey(v.price, j, "price", ctx) &&
           readKey(v.imageMode, j, "imageMode", ctx) && readKey(v.indexMode, j, "indexMode", ctx) &&
           readKey(v.keyNext, j, "keyNext", ctx);
}

nlohmann::json Codec<MODEINFO>::write(const MODEINFO& v, SaveContext& ctx) {
    // Blank fields are written too, and each key is one that read() accepts.
    return {{"keyMode", v.keyMode},
            {"nameUI", v.nameUI},
            {"maxLevel", v.maxLevel},
            {"price", v.price},
            {"imageMode", Codec<Asset<Sprite>>::write(v.imageMode, ctx)},
            {"indexMode", v.indexMode},
            {"keyNext", v.keyNext}};
}

// No key is marked as required, matching read(), which accepts an empty object.
nlohmann::json Codec<MODEINFO>::schema() {
    return {{"type", "object"},
            {"additionalProperties", false},
            {"properties",
             {{"keyMode", Codec<std::string>::schema()},
              {"nameUI", Codec<std::string>::schema()},
              {"maxLevel", Codec<int>::schema()},
              {"price", Codec<int>::schema()},
              {"imageMode", Codec<Asset<Sprite>>::schema()},
              {"indexMode", Codec<int>::schema()},
              {"keyNext", Codec<std::string>::schema()}}}};
}

}  // namespace vx
