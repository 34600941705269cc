#pragma once
// Which kept sticks of the stack tower carry a collider. The last few under the top always do;
// those below give theirs up, since the glide would move every one of them in the physics world,
// except while a falling stick could land on them: a deeper stick that sticks out further than
// the ones above it gets its collider back until what falls over it is gone.
#include <cstddef>
#include <vector>

#include "runtime/GameObject.h"

namespace st {

class KeptColliders {
public:
    /// The last kept sticks, the only ones a falling piece reaches when every stick is narrower
    /// than the one below on the side it falls.
    static constexpr std::size_t kTop = 3;

    /// `stick` is kept on top of the others: it keeps its collider, and the stick that leaves
    /// the top gives its own up unless something falling still needs it.
    void Kept(GameObject& stick);
    /// `faller` (a cut-off piece or a stick that missed, a child of the stack as the kept sticks
    /// are) starts to fall: every deeper kept stick it could land on gets its collider back.
    void Falling(GameObject& faller);
    /// Takes back the colliders lent to fallers that are gone. Every frame.
    void Update();
    /// A new game: forgets the sticks, which go with their stack.
    void Clear();

private:
    struct Lent {
        Ref<GameObject> faller;
        std::vector<Ref<GameObject>> sticks;
    };
    bool Needed(const GameObject& stick) const;

    std::vector<Ref<GameObject>> kept_;  // bottom up
    std::vector<Lent> lent_;
};

}  // namespace st
