#pragma once
// The boards in the scene: the board page and the name page over every page, the LEADERBOARD
// controls on the home page and the game-over popups, and what sends each board game at its end.
#include <string>

namespace st {

class World;
class BoardRecordingSource;
struct PageRefs;

/// `server` empty: the pages say the boards are off. `recording` none: no game is sent.
void BuildBoards(World& world, const PageRefs& pages, const std::string& server, BoardRecordingSource* recording);

}  // namespace st
