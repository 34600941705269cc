#pragma once
// Where the games' sticks stand: every stick of the classic page's current tower, in the tower's
// order, then every piece drawn in the stack tower's and the infinite tower's stacks (the base, the
// sticks kept, the pieces cut off), in the scene's order. What a recording ends with and a replay must end with too.
#include <vector>

#include "app/InputLog.h"

namespace st {

class World;

std::vector<StickPose> StickPoses(const World& world);

}  // namespace st
