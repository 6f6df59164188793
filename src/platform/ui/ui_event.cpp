/*
 * Keeps one process-wide table of callable component methods and converts scene JSON to and from
 * bindings that name them. Reading a binding fails unless its method is already in the table, so
 * registration has to come before loading. A call looks the name up again, then runs on the first
 * matching component of the target.
 */
#include "platform/ui/ui_event.h"

#include "platform/core/log.h"
#include "platform/data/registry.h"

namespace vx {

UiMethods& UiMethods::instance() {
    // Built on first use, so VX_UI_METHOD statics in other source files can register during static
    // initialization in whatever order they run.
    static UiMethods m;
    return m;
}

void UiMethods::add(std::string name, std::type_index type, Call call,
                    std::function<bool(const nlohmann::json&, LoadContext&)> checkArg) {
    // Registering a name again replaces its earlier entry.
    methods_[std::move(name)] = Entry{type, std::move(call), std::move(checkArg)};
}

const UiMethods::Entry* UiMethods::find(std::string_view name) const {
    auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : &it->second;
}

void UiBinding::invoke(const nlohmann::json& dynamicValue) const {
    GameObject* o = target.get();
    const UiMethods::Entry* m = UiMethods::instance().find(method);
    if (!o || !m) return;
    // The match is on the exact dynamic type, which is what makes the static_cast inside the
    // registered call valid; a component of a derived class is passed over.
    for (auto& c : o->components())
        if (!c->isDestroying() && std::type_index(typeid(*c)) == m->type) {
            m->call(*c, arg.is_null() ? dynamicValue : arg);
            return;
        }
}

bool Codec<UiBinding>::read(UiBinding& b, const nlohmann::json& j, LoadContext& ctx) {
    // Start from an empty binding so that a file without "arg" does not keep an earlier one.
    b = {};
    if (!j.is_object()) {
        ctx.fail("expected { \"target\": path, \"method\": \"Type.method\" }, got " + jsonKind(j));
        return false;
    }
    auto m = j.find("method");
    if (m == j.end() || !m->is_string()) {
        ctx.fail("a UI binding needs \"method\": \"Type.method\"");
        return false;
    }
    b.method = m->get<std::string>();
    const UiMethods::Entry* entry = UiMethods::instance().find(b.method);
    if (!entry) {
        ctx.fail("unknown UI method \"" + b.method + "\"");
        return false;
    }
    if (auto a = j.find("arg"); a != j.end() && !a->is_null()) {
        // Checked before it is kept: a number the argument cannot hold is a
        // load error, not a surprise at the click.
        if (entry->checkArg) {
            ctx.push("arg");
            bool ok = entry->checkArg(*a, ctx);
            // Popped before the result is tested, so the context's path stays balanced on failure
            // too.
            ctx.pop();
            if (!ok) return false;
        }
        b.arg = *a;
    }
    auto t = j.find("target");
    if (t == j.end() || t->is_null()) {
        ctx.fail("a UI binding needs a \"target\" object path");
        return false;
    }
    ctx.push("target");
    bool ok = Codec<Ref<GameObject>>::read(b.target, *t, ctx);
    ctx.pop();
    return ok;
}

nlohmann::json Codec<UiBinding>::write(const UiBinding& b, SaveContext& ctx) {
    nlohmann::json j;
    j["target"] = Codec<Ref<GameObject>>::write(b.target, ctx);
    j["method"] = b.method;
    if (!b.arg.is_null()) j["arg"] = b.arg;
    return j;
}

nlohmann::json Codec<UiBinding>::schema() {
    return {{"type", "object"},
            {"required", {"target", "method"}},
            {"properties", {{"target", referenceSchema("object")}, {"method", {{"type", "string"}}}, {"arg", nlohmann::json::object()}}}};
}

}  // namespace vx
