/*
 * A press and its release within one frame both reach the input state, because pointer events are
 * replayed one by one rather than folded into a final position.
 */
#include "platform/InputFrame.h"

namespace st {

void ApplyInputFrame(const InputFrame& frame, Input& input) {
    for (const PointerEvent& e : frame.pointer) {
        switch (e.action) {
            case PointerAction::Down: input.PointerDown(e.position); break;
            case PointerAction::Hold: input.PointerDown(e.position, false); break;
            case PointerAction::Move: input.PointerMove(e.position); break;
            case PointerAction::Up: input.PointerUp(e.position); break;
        }
    }
    input.SetTouches(frame.touches);
    if (frame.back) input.PressBack();
}

}  // namespace st
