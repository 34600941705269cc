#pragma once
// Where the classic page's sticks stand: every stick of its current tower, in the tower's order.
// What a recording ends with and a replay must end with too.
#include <vector>

#include "app/InputLog.h"

namespace st {

class World;

std::vector<StickPose> StickPoses(const World& world);

}  // namespace st
