#pragma once
// What a test driving the page from outside needs to know, as JSON in the page's CSS pixels
// (origin top left): which pages show (the promotion too), the score and gems, where each start
// control is, how far the view stands from the tower, and a press and a drag that pull a side
// stick of a whole row out of the classic tower, the line a game's popup shows of its submission
// to the boards, and once online play has begun its record (the report's "online"). It reads the
// scene as the built-in players do and changes nothing.
#include <string>

#include "runtime/Math.h"

namespace st {

class GameSession;

/// `cssSize` and `pixelSize`: the canvas on the page and its drawing buffer.
std::string ProbePage(GameSession& session, Vec2 cssSize, Vec2 pixelSize);

}  // namespace st
