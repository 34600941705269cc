/*
 * Picks a stick by drawing at random until one qualifies, and works out a level direction to push
 * it.
 */
#include "match/ComputerChoice.h"

namespace st {

int ComputerChoice::PickStick(std::span<const std::uint8_t> standing, Random& random) {
    const int n = static_cast<int>(standing.size());
    auto qualifies = [&](int i) { return i % 3 != 0 && i >= 0 && i < n && standing[static_cast<std::size_t>(i)]; };
    // Without a qualifying entry the draw would never end.
    bool any = false;
    for (int i = 3; i < n - 3 && !any; ++i) any = qualifies(i);
    if (!any) return -1;
    // Index 0 is a multiple of 3 and never qualifies, so at least one draw is made; with 48
    // entries it gives 3 to 44.
    int index = 0;
    while (!qualifies(index)) index = random.Range(3, n - 3);
    return index;
}

Vec3 ComputerChoice::PushDirection(Vec3 stickWorld, std::optional<float> viewYawDegrees) {
    const Vec3 direction = Vec3{stickWorld.x, 0, stickWorld.z}.Normalized();
    return viewYawDegrees ? Quat::AngleAxis(*viewYawDegrees, {0, 1, 0}) * direction : direction;
}

}  // namespace st
