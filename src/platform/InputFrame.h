#pragma once
// One frame of input as a driver hands it to the game: pointer button 0's events in the order
// they came, the touches with their phases and deltas, and the back key. Applying the same
// frame to the same input state always gives the same state, so a logged frame replays exactly.
#include <vector>

#include "runtime/Input.h"

namespace st {

/// Hold presses pointer button 0 without picking (a mouse drag standing for a finger on the view).
enum class PointerAction { Down, Hold, Move, Up };

struct PointerEvent {
    PointerAction action = PointerAction::Move;
    Vec2 position;  // framebuffer pixels, origin bottom left
};

struct InputFrame {
    std::vector<PointerEvent> pointer;
    std::vector<Touch> touches;
    bool back = false;
};

/// Feeds `frame` to `input` (after Input::BeginFrame): the pointer events in order, then the
/// touches, which replace the last frame's, then the back key.
void ApplyInputFrame(const InputFrame& frame, Input& input);

}  // namespace st
