#pragma once
// Online play in the scene: the online play's object (OnlinePlayBuilder) with the pages that
// draw it and the controls that call it: the online page that ONLINE on the home page opens,
// the code page, the waiting page, and on the classic page the top band of an online game and
// its popups. The controls a built-in player or probe presses are filed in GamePages.
#include <string>

namespace st {

class OnlinePlay;
class World;
struct PageRefs;

/// `server` empty: online play is off, the online page says so and the offline games go on.
OnlinePlay& BuildOnline(World& world, const PageRefs& pages, const std::string& server);

}  // namespace st
