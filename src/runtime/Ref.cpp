#include "runtime/Ref.h"

#include <algorithm>

namespace st {

void RefBase::Set(const Object* object, void* target) {
    life_.reset();
    ptr_ = nullptr;
    if (!object) return;
    life_ = object->weak_from_this();
    if (life_.expired()) {
        life_.reset();  // not owned by a scene (or already gone): reads as none
        return;
    }
    ptr_ = target;
}

void RefBase::Remap(const CloneMap& map) {
    const std::shared_ptr<const Object> object = life_.lock();
    if (!object) return;
    auto it = map.find(object.get());
    if (it == map.end()) return;
    // The copy has the original's type, so the handled part lies at the same offset in it.
    const std::ptrdiff_t offset = static_cast<const char*>(ptr_) - reinterpret_cast<const char*>(object.get());
    Object* copy = it->second;
    life_ = copy->weak_from_this();
    ptr_ = reinterpret_cast<char*>(copy) + offset;
}

void CloneSession::Forget(const void* handle) {
    // Temporaries die young: search from the newest.
    auto it =
        std::find_if(handles_.rbegin(), handles_.rend(), [handle](const Tracked& t) { return t.handle == handle; });
    if (it != handles_.rend()) handles_.erase(std::next(it).base());
}

void CloneSession::Finish(const CloneMap& map) {
    active_ = previous_;
    auto handles = std::move(handles_);
    handles_.clear();
    for (const Tracked& t : handles) t.remap(t.handle, map);
}

}  // namespace st
