// UiEvent: a list of listeners a widget calls (button clicks, slider values).
//
// Listeners are added in code (addListener) or bound in scene files by name:
//   "onClick": [ { "target": "Canvas/Manager", "method": "GUIManager.click_Pause" },
//                { "target": "Options", "method": "OptionsScript.setSide", "arg": 1 } ]
// A bound method is a component operation registered with VX_UI_METHOD next
// to the component's own registration:
//   VX_UI_METHOD(GUIManager, click_Pause);        // void click_Pause()
//   VX_UI_METHOD(OptionsScript, setSide);         // void setSide(int) (or float, bool, string)
// Code listeners run first, then bindings in order. A binding whose target is
// gone or lacks the component is skipped.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/data/codec.h"

namespace vx {

// One scene-bound call: target object, "Type.method", optional argument.
struct UiBinding {
    Ref<GameObject> target;
    std::string method;
    nlohmann::json arg;  // null: none; otherwise the method's argument
    // Calls it; `dynamicValue` is passed to methods that take a value when no
    // `arg` is given (a slider's new value).
    void invoke(const nlohmann::json& dynamicValue = nullptr) const;
};

class UiMethods {
public:
    using Call = std::function<void(Component&, const nlohmann::json& arg)>;
    struct Entry {
        std::type_index type = std::type_index(typeid(void));
        Call call;
        // Reads a file's "arg" as the method's argument type (as a field of
        // that type would be read); null for methods without an argument.
        std::function<bool(const nlohmann::json& arg, LoadContext& ctx)> checkArg;
    };
    static UiMethods& instance();
    void add(std::string name, std::type_index type, Call call,
             std::function<bool(const nlohmann::json&, LoadContext&)> checkArg = nullptr);
    const Entry* find(std::string_view name) const;

private:
    std::map<std::string, Entry, std::less<>> methods_;
};

namespace detail {
template <class T>
struct UiMethodAdder {
    template <class R>
    UiMethodAdder(const char* name, R (T::*m)()) {
        UiMethods::instance().add(name, typeid(T), [m](Component& c, const nlohmann::json&) { (static_cast<T&>(c).*m)(); });
    }
    template <class R, class A>
    UiMethodAdder(const char* name, R (T::*m)(A)) {
        using V = std::decay_t<A>;
        UiMethods::instance().add(name, typeid(T), [m](Component& c, const nlohmann::json& arg) {
            V v{};
            if (!arg.is_null()) {
                try {
                    v = arg.get<V>();
                } catch (const std::exception&) {
                }
            }
            (static_cast<T&>(c).*m)(v);
        }, [](const nlohmann::json& arg, LoadContext& ctx) {
            V v{};
            return Codec<V>::read(v, arg, ctx);
        });
    }
};
}  // namespace detail

#define VX_UI_METHOD_CAT2(a, b) a##b
#define VX_UI_METHOD_CAT(a, b) VX_UI_METHOD_CAT2(a, b)
#define VX_UI_METHOD(Type, method)                                              \
    static const ::vx::detail::UiMethodAdder<Type> VX_UI_METHOD_CAT(vxUiMethod_, __LINE__)( \
        #Type "." #method, &Type::method)

template <>
struct Codec<UiBinding> {
    static bool read(UiBinding& b, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const UiBinding& b, SaveContext& ctx);
    static nlohmann::json schema();
};

// The value a widget passes to bound methods that take one.
template <class T>
nlohmann::json bindingValue(const T& v) {
    if constexpr (std::is_same_v<T, Vec2>) return nlohmann::json::array({v.x, v.y});
    else return nlohmann::json(v);
}

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    // Returns an id for removeListener.
    int addListener(Listener fn) {
        listeners_.push_back({++nextId_, std::move(fn)});
        return nextId_;
    }
    void removeListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size() + bindings.size(); }

    void invoke(Args... args) const {
        auto copy = listeners_;  // a listener may add or remove listeners
        for (auto& l : copy) l.second(args...);
        for (const UiBinding& b : bindings) {
            if constexpr (sizeof...(Args) == 1) b.invoke(bindingValue(args...));
            else b.invoke();
        }
    }

    // Scene-bound calls (read from the scene file).
    std::vector<UiBinding> bindings;

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 0;
};

template <class... Args>
struct Codec<UiEvent<Args...>> {
    static bool read(UiEvent<Args...>& e, const nlohmann::json& j, LoadContext& ctx) {
        return Codec<std::vector<UiBinding>>::read(e.bindings, j, ctx);
    }
    static nlohmann::json write(const UiEvent<Args...>& e, SaveContext& ctx) {
        return Codec<std::vector<UiBinding>>::write(e.bindings, ctx);
    }
    static nlohmann::json schema() { return Codec<std::vector<UiBinding>>::schema(); }
};

}  // namespace vx
