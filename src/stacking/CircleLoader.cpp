/*
 * Adds up frame time and shows the remaining share as the ring's fill: 3.5 of 7 seconds gone
 * leaves it at 0.5.
 */
#include "stacking/CircleLoader.h"

#include "runtime/World.h"

namespace st {

void CircleLoader::Restart() {
    _finished = false;
    _currentTime = 0;
}

void CircleLoader::Update() {
    if (_finished) return;
    _currentTime += world().DeltaTime();
    if (Image* ring = CircleLoaderImage.Get()) ring->fillAmount = 1 - _currentTime / _timeToDismiss;
    if (_currentTime > _timeToDismiss) {
        _finished = true;  // first: a listener may restart the ring
        onDismiss.Invoke(*this, "onDismiss");
    }
}

}  // namespace st
