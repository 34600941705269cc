#pragma once
// The cross-promotion on the canvas: the scene-laid promotion ("blackeffect", "ad", "closead")
// and the popup that a remote document fills. With an endpoint, the scene-laid promotion shows
// and the popup fetches its document at start; without one, both stay hidden and nothing is fetched.
#include <string>

namespace st {

class World;
class GameObject;

/// `endpointBase` ends in "/ad/", or is empty for no promotion.
void BuildPromo(World& world, GameObject& canvas, const std::string& endpointBase);

}  // namespace st
