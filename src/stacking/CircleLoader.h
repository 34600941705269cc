#pragma once
// The countdown ring of the retry offer: while shown it empties its image over _timeToDismiss
// seconds of game time and, on the first frame past that, runs onDismiss once. Restart() starts
// it again; hiding its object freezes it.
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "ui/ClickEvent.h"
#include "ui/UiElements.h"

namespace st {

class CircleLoader : public ComponentT<CircleLoader> {
public:
    Ref<Image> CircleLoaderImage;
    ClickEvent onDismiss;
    float _currentTime = 0;
    float _timeToDismiss = 7;
    bool _finished = false;

    void Start() override { Restart(); }
    void Update() override;
    void Restart();
};

}  // namespace st
