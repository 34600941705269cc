/*
 * Holds the objects and components of one scene and drives their hooks frame by frame. Creating or
 * copying an object puts it in the owning list and the name index, and its components are enlisted
 * unless it is a template. Begin wakes and enables what exists by then; later arrivals wake as
 * they are made. Frame runs its steps in a fixed order and ends by freeing what was destroyed, so
 * raw pointers between the lists hold until then. Hooks may create, hide or destroy objects
 * midway, which is why many loops walk copies or indexes.
 */
#include "runtime/World.h"

#include <cxxabi.h>

#include <algorithm>

#include "runtime/Collider.h"
#include "runtime/Runtime.h"

namespace st {

// Uses the component's dynamic type. If demangling fails the mangled name is printed, and free
// accepts the null left then. An st::Ball on "Red" whose Update throws "empty" gives: Exception in
// st::Ball.Update on "Red": empty
std::string HookErrorLine(const Component& c, const char* hook, const char* what) {
    int status = 0;
    const char* mangled = typeid(c).name();
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string type = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return "Exception in " + type + "." + hook + " on \"" + c.gameObject().Name() + "\": " + what;
}

World::World(Runtime& runtime) : runtime_(&runtime) {}

World::~World() {
    // Routines first: their frames may hold handles into the objects below.
    routines_.clear();
    physics_.reset();
    for (Component* c : components_)
        if (c->awoken_) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
    components_.clear();
    updating_.clear();
    joining_.clear();
    // Break parent links before the objects go so no Transform points at a freed one.
    for (auto& o : objects_) o->transform_.children_.clear();
    objects_.clear();
}

Input& World::input() const { return runtime_->input(); }
PreferenceStore& World::prefs() const { return runtime_->prefs(); }
PlayerSettings& World::settings() const { return runtime_->settings(); }
SoundSystem* World::Sounds() const { return runtime_->settings().Sound() ? sounds_ : nullptr; }
VibrationSystem* World::Vibration() const { return runtime_->settings().Vibration() ? vibration_ : nullptr; }
Random& World::random() const { return runtime_->random(); }
MainThreadQueue& World::mainThread() const { return runtime_->mainThread(); }
Vec2 World::ScreenSize() const { return runtime_->input().ScreenSize(); }
void World::Quit() const { runtime_->Quit(); }
void World::LoadScene(std::string name) const { runtime_->LoadScene(std::move(name)); }

void World::SetUi(std::unique_ptr<UiSystem> ui) { ui_ = std::move(ui); }
void World::SetPhysics(std::unique_ptr<PhysicsSystem> physics) { physics_ = std::move(physics); }

void World::SetRenderer(RenderSystem* renderer) {
    renderer_ = renderer;
    drawing_ = renderer != nullptr;
}

void World::RemoveLiveRenderer(MeshRenderer& renderer) {
    auto it = std::find(liveRenderers_.begin(), liveRenderers_.end(), &renderer);
    if (it == liveRenderers_.end()) return;
    *it = liveRenderers_.back();  // order is not kept: the renderer sorts what it draws
    liveRenderers_.pop_back();
}

// ---- objects ---------------------------------------------------------------------------------

void World::Register(GameObject& object, GameObject* parent, bool asTemplate) {
    // A child of a template is a template too, so the whole tree stays out of Find, Begin and
    // component enlisting. The false passed to SetParent leaves the new object's local pose as it
    // is.
    object.isTemplate_ = asTemplate || (parent && parent->isTemplate_);
    if (parent) object.transform_.SetParent(&parent->transform_, false);
    byName_[object.name_].push_back(&object);
}

// Where a name is shared, Find meets the earliest created object first, and a rename keeps that
// so. The position in objects_ gives the age: if the target list holds objects 0 and 2, object 1
// goes in before 2.
void World::Rename(GameObject& object, const std::string& from, const std::string& to) {
    auto& list = byName_[from];
    list.erase(std::remove(list.begin(), list.end(), &object), list.end());
    auto& dest = byName_[to];
    // Keep each name's list in creation order.
    auto pos = std::find_if(dest.begin(), dest.end(), [&](GameObject* o) {
        auto a = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == o; });
        auto b = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == &object; });
        return a > b;
    });
    dest.insert(pos, &object);
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    GameObject& ref = *obj;
    objects_.push_back(std::move(obj));
    Register(ref, parent, false);
    return ref;
}

GameObject& World::CreateTemplate(std::string name) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    GameObject& ref = *obj;
    objects_.push_back(std::move(obj));
    Register(ref, nullptr, true);
    return ref;
}

void World::AttachComponent(GameObject& object, std::shared_ptr<Component> c) {
    c->owner_ = &object;
    Component& ref = *c;
    object.components_.push_back(std::move(c));
    if (object.isTemplate_) return;
    Enlist(ref);
    if (begun_ && object.ActiveInHierarchy()) {
        WakeComponent(ref);
        // Awake may itself have enabled the component, so live_ is read after it to avoid a second
        // OnEnable. Start is not called here: startPending_ leaves it to the next StartPending
        // pass.
        if (ref.enabled_ && !ref.live_) {
            GoLive(ref);
            startPending_ |= !ref.started_;
            Guard(ref, "OnEnable", [&] { ref.OnEnable(); });
        }
    }
}

// Copies an object, its components and then its children, recording each original with its copy in
// map. The pose is written directly and counts as one assignment through Touch. No hook runs and
// nothing is enlisted, since the tree is incomplete until the outermost call returns.
GameObject& World::CloneTree(const GameObject& original, GameObject* parent, CloneMap& map,
                             std::vector<GameObject*>& made) {
    auto obj = std::make_shared<GameObject>(*this, original.name_);
    GameObject& copy = *obj;
    objects_.push_back(std::move(obj));
    Register(copy, parent, false);
    copy.activeSelf_ = original.activeSelf_;
    copy.transform_.localPosition_ = original.transform_.localPosition_;
    copy.transform_.localRotation_ = original.transform_.localRotation_;
    copy.transform_.localScale_ = original.transform_.localScale_;
    copy.transform_.Touch();
    map[&original] = &copy;
    made.push_back(&copy);
    for (auto& c : original.components_) {
        auto clone = c->Clone();
        clone->owner_ = &copy;
        map[c.get()] = clone.get();
        copy.components_.push_back(std::move(clone));
    }
    for (Transform* child : original.transform_.children_) CloneTree(child->gameObject(), &copy, map, made);
    return copy;
}

// The number given here fixes the component's place in the update order. One enlisted during
// UpdateAll goes to joining_, so the list being walked does not change.
void World::Enlist(Component& c) {
    components_.push_back(&c);
    c.enlisted_ = ++enlistCount_;
    c.updateListed_ = false;
    if (c.HasOwnUpdate()) {
        c.updateListed_ = true;
        (walkingUpdates_ ? joining_ : updating_).push_back(&c);
    }
}

void World::GoLive(Component& c) {
    c.live_ = true;
    if (!c.updateListed_ && c.HasOwnUpdate()) ListForUpdate(c);
}

void World::ListForUpdate(Component& c) {
    c.updateListed_ = true;
    if (walkingUpdates_) {
        joining_.push_back(&c);
        return;
    }
    // updating_ is sorted by enlisted_, which the binary search relies on, and a returning
    // component takes its old place: with 3, 7 and 9 listed, number 5 goes in before 7.
    const auto at = std::lower_bound(updating_.begin(), updating_.end(), c.enlisted_,
                                     [](const Component* a, std::uint64_t order) { return a->enlisted_ < order; });
    updating_.insert(at, &c);
}

GameObject& World::CopyTree(const GameObject& original, GameObject* parent) {
    CloneMap map;
    std::vector<GameObject*> made;
    CloneSession handles;
    GameObject& root = CloneTree(original, parent, map, made);
    // Finish gets the map only when it holds every object and component of the tree. Enlisting
    // follows in tree order, so a parent's components update before its children's.
    handles.Finish(map);
    for (GameObject* o : made)
        if (!o->isTemplate_)
            for (auto& c : o->components_) Enlist(*c);
    return root;
}

GameObject& World::Instantiate(const GameObject& original, GameObject* parent) {
    GameObject& root = CopyTree(original, parent);
    if (begun_ && !root.isTemplate_ && root.ActiveInHierarchy()) Activate(root);
    return root;
}

GameObject& World::Instantiate(const GameObject& original, Vec3 position, Quat rotation) {
    // Place before waking so creation hooks see the final pose.
    GameObject& root = CopyTree(original, nullptr);
    root.transform_.localPosition_ = position;
    root.transform_.localRotation_ = rotation.Normalized();
    root.transform_.Touch();
    if (begun_ && root.ActiveInHierarchy()) Activate(root);
    return root;
}

// Marks the object and all below it at once, stops their routines and tells physics; OnDisable and
// OnDestroy wait for FlushDestroyed. The flag also makes a second call, or one on a child of a
// destroyed object, do nothing.
void World::Destroy(GameObject& object) {
    if (object.destroyed_) return;
    pendingDestroy_.push_back(&object);
    // The subtree is over now; only its memory waits for the end of the frame.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        o->Expire();
        for (auto& c : o->components_) {
            c->Expire();
            StopRoutines(*c);
        }
        if (physics_) physics_->Forget(*o);
        for (Transform* c : o->transform_.children_) stack.push_back(&c->gameObject());
    }
}

// A plain name matches at any depth. For "A/B/C" the roots named A are tried in turn, each asked
// for "B/C" below it, until one has it. Templates and destroyed objects are passed over; hidden
// ones are not.
GameObject* World::Find(std::string_view nameOrPath) const {
    const auto slash = nameOrPath.find('/');
    const std::string first(nameOrPath.substr(0, slash));
    auto it = byName_.find(first);
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second) {
        if (o->isTemplate_ || o->destroyed_) continue;
        if (slash == std::string_view::npos) return o;
        if (o->transform_.Parent()) continue;  // a path starts at a root
        if (Transform* t = o->transform_.Find(nameOrPath.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

Camera* World::MainCamera() const {
    for (Component* c : components_)
        if (auto* cam = dynamic_cast<Camera*>(c); cam && cam->isMain && cam->live_) return cam;
    return nullptr;
}

// ---- activation -------------------------------------------------------------------------------

void World::WakeComponent(Component& c) {
    if (c.awoken_) return;
    // Set before the call, so a hook that activates its own object again cannot run Awake twice.
    c.awoken_ = true;
    Guard(c, "Awake", [&] { c.Awake(); });
}

void World::Activate(GameObject& object) {
    // Creation hooks of the subtree first, then enable hooks, each in tree order.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf_) continue;
        order.push_back(o);
        auto& kids = o->transform_.children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* o : order) {
        // Hooks may add components, so the loop walks a copy, whose shared pointers also keep each
        // one alive. A component is woken and enabled before the next is looked at, and the
        // hierarchy is checked each time because a hook may have hidden the object. Components
        // that Begin has already woken only get their enable hook.
        auto comps = o->components_;
        for (auto& c : comps) {
            if (!o->ActiveInHierarchy()) break;
            WakeComponent(*c);
            if (c->enabled_ && !c->live_ && c->owner_->ActiveInHierarchy()) {
                GoLive(*c);
                startPending_ |= !c->started_;
                Guard(*c, "OnEnable", [&] { c->OnEnable(); });
            }
        }
    }
}

// Walks the whole subtree, hidden children included. live_ decides who hears OnDisable, so a
// component already off is not told twice, but routines stop for live and disabled components
// alike.
void World::Deactivate(GameObject& object) {
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        auto comps = o->components_;
        for (auto& c : comps) {
            StopRoutines(*c);
            if (c->live_) {
                c->live_ = false;
                Guard(*c, "OnDisable", [&] { c->OnDisable(); });
            }
        }
        for (Transform* t : o->transform_.children_) stack.push_back(&t->gameObject());
    }
}

// Before Begin, or under a hidden object, no hook runs; Activate reads enabled_ later. Disabling a
// component leaves its routines going, whereas hiding its object stops them.
void World::EnableComponent(Component& c, bool enabled) {
    if (!begun_ || !c.owner_->ActiveInHierarchy()) return;
    if (enabled && !c.live_) {
        WakeComponent(c);
        GoLive(c);
        startPending_ |= !c.started_;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    } else if (!enabled && c.live_) {
        c.live_ = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void World::Begin() {
    if (begun_) return;
    // Set before any hook runs, so objects that Awake hooks create wake at once. They are not in
    // roots, which is gathered beforehand.
    begun_ = true;
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform_.Parent() && !o->isTemplate_) roots.push_back(o.get());
    // All creation hooks before any enable hook, as on a scene load.
    for (GameObject* r : roots) {
        std::vector<GameObject*> stack{r};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeSelf_) continue;
            auto comps = o->components_;
            for (auto& c : comps) WakeComponent(*c);
            auto& kids = o->transform_.children_;
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
        }
    }
    for (GameObject* r : roots)
        if (r->ActiveInHierarchy()) Activate(*r);
}

// ---- routines ---------------------------------------------------------------------------------

void World::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid() || !owner.owner_ || !owner.owner_->ActiveInHierarchy() || owner.Expired()) return;
    routine.Promise().clock = &time_;
    routine.Promise().frame = &frame_;
    try {
        OwnerScope scope(&owner.Lifetime());
        routine.Resume();
    } catch (const std::exception& e) {
        Debug::Log(HookErrorLine(owner, "routine", e.what()));
        return;
    }
    if (!routine.Done()) routines_.push_back({&owner, owner.Lifetime(), std::move(routine)});
}

// Slots are emptied and not erased, because RunRoutines may be walking them by index when a
// routine stops others.
void World::StopRoutines(const Component& owner) {
    for (auto& slot : routines_)
        if (slot.owner == &owner) slot.routine = Routine{};
}

void World::RunRoutines() {
    // Routines started while this runs wait for the next pass.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto& slot = routines_[i];
        if (slot.life.expired() || slot.routine.Done()) continue;
        if (!slot.routine.Ready(time_, frame_)) continue;
        Component* owner = slot.owner;
        Routine running = std::move(slot.routine);  // the slot may move if a routine starts another
        try {
            OwnerScope scope(slot.life);
            running.Resume();
        } catch (const std::exception& e) {
            Debug::Log(HookErrorLine(*owner, "routine", e.what()));
            continue;
        }
        // Stopped while it ran (its owner hid itself)? Then it ends here.
        if (!owner->owner_->ActiveInHierarchy()) continue;
        // Looked up again by index, since the reference taken above dangles if the routine started
        // another and the vector grew. After an exception, or with the owner hidden, this line is
        // not reached and the slot stays empty.
        routines_[i].routine = std::move(running);
    }
    std::erase_if(routines_, [](const RoutineSlot& s) { return s.life.expired() || s.routine.Done(); });
}

// ---- frame ------------------------------------------------------------------------------------

void World::DispatchPointer() {
    const Input& in = input();
    // Let go and pressed again within one frame: the earlier press ends before the new one begins.
    const bool releaseFirst = in.GetMouseButtonUp(0) && in.GetMouseButton(0);
    if (releaseFirst && ui_) ui_->PointerUp(in.ReleasePosition());
    // For a quick tap, down and up within one frame, the button is no longer held, so the press
    // goes first and the release follows.
    PressPointer();
    if (in.GetMouseButtonUp(0) && !releaseFirst && ui_) ui_->PointerUp(in.ReleasePosition());
}

void World::PressPointer() {
    Input& in = input();
    if (!in.PressPicks()) return;
    if (ui_ && ui_->PointerDown(in.MousePosition())) return;
    if (!physics_) return;
    Camera* cam = MainCamera();
    if (!cam) return;
    GameObject* hit = physics_->Pick(cam->ScreenPointToRay(in.MousePosition(), ScreenSize()), cam->farClip);
    if (!hit || !hit->ActiveInHierarchy()) return;
    Ref<GameObject> keep(hit);
    auto comps = hit->components_;
    for (auto& c : comps)
        if (c->live_ && !c->Expired()) Guard(*c, "OnPointerDown", [&] { c->OnPointerDown(); });
}

void World::DispatchContact(Collider& a, Collider& b) {
    // Runs for both sides, a first. A hook may destroy or hide either object, so both are checked
    // again before each call, and b's side may then hear nothing.
    auto notify = [this](Collider& self, Collider& other) {
        Ref<Collider> otherRef(&other);
        auto comps = self.gameObject().components_;
        // Disabled components hear contacts too: a stick stopped by a tap still meets the table.
        for (auto& c : comps) {
            if (c->Expired() || !self.gameObject().ActiveInHierarchy() || !otherRef || other.Expired()) continue;
            Guard(*c, "OnContactBegin", [&] { c->OnContactBegin(other); });
        }
    };
    notify(a, b);
    notify(b, a);
}

void World::StartPending() {
    // Nothing went live unstarted since the last pass: the common frame looks at nothing.
    if (!startPending_) return;
    // Cleared before the loop, so a component that goes live during a Start raises it again. One
    // appended by a hook is still reached in this pass, as the size is read each time; one at an
    // earlier index waits for the next frame.
    startPending_ = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->started_ || !c->live_ || c->Expired()) continue;
        c->started_ = true;
        Guard(*c, "Start", [c] { c->Start(); });
    }
}

void World::UpdateAll() {
    walkingUpdates_ = true;
    std::size_t idle = 0;
    for (std::size_t i = 0; i < updating_.size(); ++i) {
        Component* c = updating_[i];
        if (!c->live_) ++idle;
        // A component that went live after StartPending has had no Start yet, so its first Update
        // waits for the next frame.
        if (c->started_ && c->live_ && !c->Expired()) Guard(*c, "Update", [c] { c->Update(); });
    }
    walkingUpdates_ = false;
    // The sweep waits until idle entries are many and the majority: 65 idle among 129 are dropped,
    // 65 among 130 are not. Clearing updateListed_ lets GoLive list a component again when it
    // returns.
    if (idle > 64 && idle * 2 > updating_.size()) {
        std::erase_if(updating_, [](Component* c) {
            if (c->live_) return false;
            c->updateListed_ = false;
            return true;
        });
    }
    std::vector<Component*> joining = std::move(joining_);
    joining_.clear();
    // The flag was set while these waited, so GoLive did not add them twice. With the walk over,
    // ListForUpdate puts each at its place by number.
    for (Component* c : joining) {
        c->updateListed_ = false;
        if (!c->Expired()) ListForUpdate(*c);
    }
}

void World::DrawOverlay() {
    overlay_.Clear();
    if (!drawing_) return;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->live_ && !c->Expired()) Guard(*c, "OnOverlay", [&] { c->OnOverlay(overlay_); });
    }
}

void World::FlushDestroyed() {
    if (pendingDestroy_.empty() && pendingRemove_.empty()) return;
    std::vector<std::shared_ptr<Object>> dying;  // released last, after every list forgot them
    for (Component* c : pendingRemove_) {
        GameObject* o = c->owner_;
        // A destroyed owner is handled with its whole subtree below. A component queued twice is
        // missing from the owner's list the second time, and dying keeps it alive until then.
        if (!o || o->destroyed_) continue;
        auto it = std::find_if(o->components_.begin(), o->components_.end(), [c](auto& p) { return p.get() == c; });
        if (it == o->components_.end()) continue;
        StopRoutines(*c);
        if (c->live_) {
            c->live_ = false;
            Guard(*c, "OnDisable", [c] { c->OnDisable(); });
        }
        if (c->awoken_) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
        dying.push_back(*it);
        o->components_.erase(it);
        std::erase(components_, c);
        std::erase(updating_, c);
        std::erase(joining_, c);
    }
    pendingRemove_.clear();

    auto roots = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    std::vector<GameObject*> gone;
    for (GameObject* root : roots) {
        if (std::find(gone.begin(), gone.end(), root) != gone.end()) continue;
        std::vector<GameObject*> stack{root};
        std::vector<GameObject*> subtree;
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            subtree.push_back(o);
            for (Transform* t : o->transform_.children_) stack.push_back(&t->gameObject());
        }
        // The hooks run while the whole subtree is still in memory: OnDisable for a live
        // component, then OnDestroy if it had Awake.
        for (GameObject* o : subtree) {
            for (auto& c : o->components_) {
                StopRoutines(*c);
                if (c->live_) {
                    c->live_ = false;
                    Guard(*c, "OnDisable", [&] { c->OnDisable(); });
                }
                if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
            }
        }
        // A surviving parent must not keep a child that is about to be freed.
        root->transform_.SetParent(nullptr, false);
        gone.insert(gone.end(), subtree.begin(), subtree.end());
    }
    if (gone.empty()) return;
    auto isGone = [&](const GameObject* o) { return o->destroyed_; };
    // These purges read owner_ and destroyed_, so the objects must still exist here. Further down,
    // dying takes a share of each before objects_ lets go.
    std::erase_if(components_, [&](Component* c) { return isGone(c->owner_); });
    std::erase_if(updating_, [&](Component* c) { return isGone(c->owner_); });
    std::erase_if(joining_, [&](Component* c) { return isGone(c->owner_); });
    for (auto& [name, list] : byName_) std::erase_if(list, isGone);
    for (auto& o : objects_)
        if (o->destroyed_) {
            for (auto& c : o->components_) dying.push_back(c);
            dying.push_back(o);
        }
    std::erase_if(objects_, [&](auto& o) { return o->destroyed_; });
    std::erase_if(routines_, [](const RoutineSlot& s) { return s.life.expired() || s.routine.Done(); });
    for (auto it = dying.begin(); it != dying.end(); ++it)
        if (auto* o = dynamic_cast<GameObject*>(it->get())) o->transform_.children_.clear();
    dying.clear();
}

// Start comes before physics and Update, so a component is set up before it first updates. With dt
// 0.02 and timeScale 0.5 the scene advances 0.01; at timeScale 0 physics is skipped while Update,
// routines and the overlay still run. Destroyed objects go last, after the renderer has read the
// scene.
void World::Frame(float dt) {
    if (!begun_) Begin();
    ++frame_;
    unscaledDeltaTime_ = dt;
    deltaTime_ = dt * timeScale;
    time_ += deltaTime_;
    DispatchPointer();
    StartPending();
    if (physics_ && deltaTime_ > 0) physics_->Step(deltaTime_);
    UpdateAll();
    RunRoutines();
    DrawOverlay();
    if (renderer_) renderer_->Render(*this, overlay_);
    FlushDestroyed();
}

}  // namespace st
