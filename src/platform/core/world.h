// The world: every live object of the running scene (and the objects kept
// across scene loads), the frame loop, time, tasks, the random source, the
// physics layer names and the services.
//
// One frame (World::frame), in order:
//   1. services sample input (Service::beginFrame);
//   2. fixed steps: as many as the accumulated scaled time holds (at most
//      kMaxFixedStepsPerFrame), each: onFixedUpdate hooks, then the services'
//      fixedStep (physics step, contact and trigger callbacks, joint breaks);
//   3. onStart for components not yet started, then onUpdate;
//   4. tasks waiting for the next frame, for time or for a predicate resume;
//   5. onLateUpdate;
//   6. services render;
//   7. tasks waiting for the end of the frame resume; destructions that fell
//      due run; a requested scene load takes effect; services' endFrame.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/service.h"
#include "platform/time/time.h"

namespace vx {

class Scheduler;

struct WorldOptions {
    std::filesystem::path assetDir = VORLIX_ASSET_DIR;
    // The preference service's folder (empty: the per-user preference folder).
    std::filesystem::path prefsDir;
    // False: the preference store is read as found and never written back
    // (independent trials that must not depend on each other's saves).
    bool writePrefs = true;
    bool headless = true;
    std::uint64_t seed = 1;
};

class World {
public:
    static constexpr int kMaxFixedStepsPerFrame = 8;

    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const WorldOptions& options() const { return options_; }
    const std::filesystem::path& assetDir() const { return options_.assetDir; }

    // --- Frame ---------------------------------------------------------------
    // Runs one frame covering `realDelta` seconds of real time.
    void frame(float realDelta);
    // Runs `count` frames of the virtual frame length.
    void advanceFrames(int count, float frameLength = 1.0f / 60.0f);
    // Runs frames of `frameLength` until `seconds` of real time have passed.
    void advanceSeconds(double seconds, float frameLength = 1.0f / 60.0f);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return *scheduler_; }
    Random& random() { return random_; }
    LayerTable& layers() { return layers_; }
    // Whether a tag is one of the project's tags (assets/tags.json; every tag
    // counts as defined when the project lists none).
    bool isTagDefined(std::string_view tag) const;
    // A project settings file under the asset folder ("physics.json",
    // "build.json", ...), read and parsed once per world and kept. A missing
    // file reads as null; a malformed one too, after one error line.
    const nlohmann::json& settings(std::string_view file);

    // --- Objects -------------------------------------------------------------
    // A new, active, empty object (a root when parent is null).
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Loader use: an object that stays out of the lifecycle until finishBuild
    // is called on the root of its tree.
    GameObject* beginBuild(std::string name, GameObject* parent = nullptr);
    void finishBuild(GameObject* root);

    // Destroys at the end of this frame, or after `delay` seconds of scaled time.
    void destroy(GameObject* object, float delay = 0);
    void destroy(Component* component, float delay = 0);
    // Destroys right now. Not for use from inside the target's own callbacks.
    void destroyImmediate(GameObject* object);
    void destroyImmediate(Component* component);
    // The root of `object` survives scene loads.
    void dontDestroyOnLoad(GameObject* object);

    // Copies of trees and instances of templates: platform/data/scenes.h.

    // --- Lookups (active objects only, in creation order) --------------------
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // A root by name, or a path "root/child/...".
    GameObject* find(std::string_view path) const;
    template <class T>
    T* findObjectOfType() const {
        for (Component* c : components_)
            if (c && c->isActiveAndEnabled())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && c->isActiveAndEnabled())
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    std::vector<GameObject*> roots() const;
    std::size_t objectCount() const;

    // --- Scenes --------------------------------------------------------------
    // Scene names in build order, from assets/build.json (index 0 is "Start").
    const std::vector<std::string>& buildList() const { return buildList_; }
    int buildIndexOf(std::string_view name) const;
    // Requests a load; it takes effect at the end of the frame, through the
    // installed scene loader (platform/data/scenes.h installs it; loading
    // right away, or from JSON text, is there too).
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    const std::string& activeSceneName() const { return sceneName_; }
    int activeSceneIndex() const { return buildIndexOf(sceneName_); }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    // Called after every scene load with the scene's name.
    std::vector<std::function<void(const std::string&)>> sceneLoaded;

    // The function that carries out requested loads, for every world of the
    // process (installed once, at start-up, by the data layer).
    using SceneLoader = bool (*)(World& world, std::string_view name);
    static void installSceneLoader(SceneLoader loader);
    // Loader use: the current scene goes (objects kept across loads stay) and
    // `name` becomes the active scene; endSceneLoad then runs sceneLoaded.
    void beginSceneLoad(std::string name);
    void endSceneLoad();

    // --- Game state kept per world --------------------------------------------
    // The world's one value of type T, default-constructed on first use and
    // kept across scene loads until the world ends. The game keeps its
    // class-wide fields and instance slots here, so two worlds in one process
    // never share them. A constant-time lookup (an index per type).
    template <class T>
    T& state() {
        const std::size_t id = stateId<T>();
        if (id >= states_.size()) states_.resize(id + 1);
        auto& slot = states_[id];
        if (!slot) slot = std::shared_ptr<void>(std::make_shared<T>());
        return *static_cast<T*>(slot.get());
    }

    // --- Services ------------------------------------------------------------
    template <class S>
    S& service() {
        auto it = serviceIndex_.find(std::type_index(typeid(S)));
        if (it != serviceIndex_.end()) return static_cast<S&>(*services_[it->second]);
        auto s = std::make_unique<S>(*this);
        S& ref = *s;
        serviceIndex_[std::type_index(typeid(S))] = services_.size();
        services_.push_back(std::move(s));
        return ref;
    }
    template <class S>
    S* findService() const {
        auto it = serviceIndex_.find(std::type_index(typeid(S)));
        return it == serviceIndex_.end() ? nullptr : static_cast<S*>(services_[it->second].get());
    }

    // --- Internal, used by objects, components and the loader -----------------
    void notifyTransformWritten(GameObject& object);
    void notifyLayerChanged(GameObject& object);
    void registerComponent(Component* component);
    void componentEnabledChanged(Component* component);
    void objectActiveChanged(GameObject* object);
    void objectReparented(GameObject* object, bool wasActive);
    const std::vector<Component*>& allComponents() const { return components_; }

private:
    void activate(GameObject* root);
    void deactivate(GameObject* root, bool stopTasks);
    void goLive(Component* c);
    void goDead(Component* c);
    void collectSubtree(GameObject* root, std::vector<GameObject*>& out);
    void flushStarts();
    // The per-step hooks run from lists of the components that still use
    // them (a default hook marks itself unused on its first call).
    static constexpr int kFixedHook = 0, kUpdateHook = 1, kLateHook = 2;
    void runHook(int hook);
    void rebuildHookLists();
    void runDueDestructions();
    void destroyNow(GameObject* object);
    void destroyTrees(const std::vector<GameObject*>& roots);
    void destroyNow(Component* component);
    void compact();
    void applySceneLoad();
    void unloadScene();
    static SceneLoader& sceneLoader();
    void readBuildList();
    void readLayerNames();
    void readTags();

    template <class T>
    static std::size_t stateId() {
        static const std::size_t id = nextStateId_.fetch_add(1);
        return id;
    }
    static inline std::atomic<std::size_t> nextStateId_{0};

    WorldOptions options_;
    Time time_;
    double fixedAccumulator_ = 0;
    std::unique_ptr<Scheduler> scheduler_;
    Random random_;
    LayerTable layers_;
    std::vector<std::string> tags_;
    std::unordered_map<std::string, std::unique_ptr<nlohmann::json>> settings_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    std::vector<Ref<Component>> pendingStart_;
    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due = 0;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    bool needsCompact_ = false;
    std::vector<std::uint32_t> hookLists_[3];
    bool hooksDirty_ = false;
    int nextInstanceId_ = 1;

    std::vector<std::string> buildList_;
    std::string sceneName_;
    std::string pendingScene_;

    std::vector<std::unique_ptr<Service>> services_;
    std::unordered_map<std::type_index, std::size_t> serviceIndex_;
    std::vector<std::shared_ptr<void>> states_;

    std::vector<GameObject*> scratch_;
    friend class GameObject;
    friend class Component;
};

}  // namespace vx
