#pragma once
// What rewards and guides the player, laid over the pages that BuildPages made: the "+1" pop-ups and
// the camera shake of the classic page, wood dust over the table, the perfect-drop flash, the
// first-time hints, and the best scores on the home page and the game-over popups.
namespace st {

class World;
struct PageRefs;

void BuildFeedback(World& world, const PageRefs& pages);

}  // namespace st
