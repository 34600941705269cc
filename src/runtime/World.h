#pragma once
// One loaded scene: its objects, templates, routines and the frame that drives them.
//
// Frame order: (1) a pointer press goes to the UI, else to the collider picked under it
// (OnPointerDown), and a release to the UI; (2) Start of components not started yet; (3) physics steps with
// contact-begin hooks; (4) Update in creation order; (5) routines whose wait is over;
// (6) overlay hooks when drawing, then the renderer draws the frame; (7) destroyed objects and
// removed components go away, and handles to them read as none.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "runtime/Camera.h"
#include "runtime/FrameSystems.h"
#include "runtime/GameObject.h"
#include "runtime/Overlay.h"
#include "runtime/Routine.h"

namespace st {

class Runtime;
class Input;
class PlayerSettings;
class PreferenceStore;
class Random;
class MainThreadQueue;
class Collider;
class MeshRenderer;

class World {
public:
    explicit World(Runtime& runtime);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Services of the runtime that the scene's components use.
    Runtime& runtime() const { return *runtime_; }
    Input& input() const;
    PreferenceStore& prefs() const;
    PlayerSettings& settings() const;
    Random& random() const;
    MainThreadQueue& mainThread() const;
    Vec2 ScreenSize() const;
    void Quit() const;
    /// Loads the named scene at the end of this frame; this world is then destroyed.
    void LoadScene(std::string name) const;

    // Time.
    double Time() const { return time_; }
    float DeltaTime() const { return deltaTime_; }
    /// This frame's real duration, whatever timeScale is (paused overlays count with it).
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    long long FrameCount() const { return frame_; }
    /// 0 pauses game time (the frame still runs); 1 is normal.
    float timeScale = 1.0f;

    // Objects.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// A tree root kept outside the live scene: never woken, found or updated.
    GameObject& CreateTemplate(std::string name);
    /// Deep copy of `original` (a template or a live object). Handles inside the copied
    /// tree point at the copies; creation hooks of the copy run before this returns.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation);
    /// Destroys the object and its subtree. From now on their components get no hooks, their
    /// routines and registrations are over and their bodies have left physics; the objects go
    /// away, with their disable and destroy hooks, at the end of the frame.
    void Destroy(GameObject& object);
    /// First live object (shown or hidden) with this name, in creation order; a name with
    /// '/' is a path from a root object ("Canvas/GamePage").
    GameObject* Find(std::string_view nameOrPath) const;
    Camera* MainCamera() const;
    std::size_t ObjectCount() const { return objects_.size(); }

    /// Wakes every shown object of a freshly built scene. Objects created later wake as they come.
    void Begin();
    bool Begun() const { return begun_; }
    /// Runs one frame of `dt` seconds (scaled by timeScale for game time).
    void Frame(float dt);
    /// Overlay hooks run only while drawing: with a renderer, or when tests ask for them.
    void SetDrawing(bool drawing) { drawing_ = drawing; }
    const Overlay& LastOverlay() const { return overlay_; }

    void SetUi(std::unique_ptr<UiSystem> ui);
    void SetPhysics(std::unique_ptr<PhysicsSystem> physics);
    /// Not owned: the window's renderer outlives the worlds it draws.
    void SetRenderer(RenderSystem* renderer);
    /// Not owned, likewise.
    void SetSounds(SoundSystem* sounds) { sounds_ = sounds; }
    /// Not owned, likewise.
    void SetVibration(VibrationSystem* vibration) { vibration_ = vibration; }
    UiSystem* Ui() const { return ui_.get(); }
    PhysicsSystem* Physics() const { return physics_.get(); }
    RenderSystem* Renderer() const { return renderer_; }
    /// None while the player has turned sound off.
    SoundSystem* Sounds() const;
    /// None where the device has none, and while the player has turned vibration off.
    VibrationSystem* Vibration() const;

    /// The mesh renderers of shown objects, enabled ones only, in no fixed order.
    const std::vector<MeshRenderer*>& LiveRenderers() const { return liveRenderers_; }
    // For MeshRenderer.
    void AddLiveRenderer(MeshRenderer& renderer) { liveRenderers_.push_back(&renderer); }
    void RemoveLiveRenderer(MeshRenderer& renderer);

    /// The next value of the clock that stamps transform assignments (see Transform::Version).
    std::uint64_t NextTransformVersion() { return ++transformClock_; }

    /// What the scene's builders file for others to reach by type rather than by path (its
    /// pages, its canvases): one T per world, made empty on first use, gone with the world.
    template <class T>
    T& Registry() {
        std::shared_ptr<void>& slot = registries_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    /// The T filed, or null where the scene filed none.
    template <class T>
    T* FindRegistry() const {
        auto it = registries_.find(std::type_index(typeid(T)));
        return it == registries_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    /// Called by physics after a step: contact-begin hooks on both objects.
    void DispatchContact(Collider& a, Collider& b);

    /// Runs `fn` for `c` with the debug log catching what escapes and `c` as the owner of
    /// bus registrations made inside.
    template <class Fn>
    void Guard(Component& c, const char* hook, Fn&& fn);

private:
    friend class GameObject;
    friend class Component;
    struct RoutineSlot {
        Component* owner;
        LifeToken life;
        Routine routine;
    };

    void Register(GameObject& object, GameObject* parent, bool asTemplate);
    void Rename(GameObject& object, const std::string& from, const std::string& to);
    void AttachComponent(GameObject& object, std::shared_ptr<Component> c);
    void Activate(GameObject& object);    // subtree became active in hierarchy
    void Deactivate(GameObject& object);  // subtree became inactive in hierarchy
    void Enlist(Component& c);            // a component of the live scene, in creation order
    void GoLive(Component& c);            // live_ on, and back in the update list if it left it
    void ListForUpdate(Component& c);
    void WakeComponent(Component& c);
    void EnableComponent(Component& c, bool enabled);
    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);
    void RunRoutines();
    void DispatchPointer();
    void PressPointer();
    void StartPending();
    void UpdateAll();
    void DrawOverlay();
    void FlushDestroyed();
    /// Copies the tree, registers the copy's live components and points its handles into it.
    GameObject& CopyTree(const GameObject& original, GameObject* parent);
    GameObject& CloneTree(const GameObject& original, GameObject* parent, CloneMap& map,
                          std::vector<GameObject*>& made);

    Runtime* runtime_;
    std::vector<std::shared_ptr<GameObject>> objects_;
    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    std::vector<Component*> components_;  // live (non-template) components, creation order
    // Those of them with an Update of their own, same order. Components long disabled leave it
    // (thousands of kept sticks cost nothing a frame) and come back in their place when enabled.
    std::vector<Component*> updating_;
    std::vector<Component*> joining_;  // back while the list is walked: they join after
    bool walkingUpdates_ = false;
    std::uint64_t enlistCount_ = 0;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingRemove_;
    std::vector<RoutineSlot> routines_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<PhysicsSystem> physics_;
    RenderSystem* renderer_ = nullptr;
    SoundSystem* sounds_ = nullptr;
    VibrationSystem* vibration_ = nullptr;
    std::unordered_map<std::type_index, std::shared_ptr<void>> registries_;
    std::vector<MeshRenderer*> liveRenderers_;
    Overlay overlay_;
    double time_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    long long frame_ = 0;
    std::uint64_t transformClock_ = 0;
    bool begun_ = false;
    bool startPending_ = false;  // a component went live before its Start ran
    bool drawing_ = false;
};

}  // namespace st

#include <exception>
#include <typeinfo>

#include "runtime/Debug.h"

namespace st {

std::string HookErrorLine(const Component& c, const char* hook, const char* what);

template <class Fn>
void World::Guard(Component& c, const char* hook, Fn&& fn) {
    OwnerScope scope(&c.Lifetime());
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::Log(HookErrorLine(c, hook, e.what()));
    } catch (...) {
        Debug::Log(HookErrorLine(c, hook, "unknown exception"));
    }
}

}  // namespace st
