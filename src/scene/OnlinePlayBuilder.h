#pragma once
// The online play's object in the scene: the classic page and the home page it plays between,
// the server it asks, filed in GamePages for the bots and the probe. Its pages are built on it.
#include <string>

namespace st {

class OnlinePlay;
class World;
struct PageRefs;

/// `server` empty: online play is off and says so.
OnlinePlay& BuildOnlinePlay(World& world, const PageRefs& pages, const std::string& server);

}  // namespace st
