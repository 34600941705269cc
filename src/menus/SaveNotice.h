#pragma once
// One line telling the player that progress is not being saved: shown while the preference store
// holds changes it cannot write (a full disk, a read-only data directory), hidden once it can.
#include "runtime/Component.h"
#include "runtime/GameObject.h"

namespace st {

class SaveNotice : public ComponentT<SaveNotice> {
public:
    static constexpr const char* kText = "Progress cannot be saved yet: the disk refuses writes";

    // Set in the scene: the line, a child of this component's object, which stays shown.
    Ref<GameObject> Notice;

    void Start() override { Update(); }
    void Update() override;
};

}  // namespace st
