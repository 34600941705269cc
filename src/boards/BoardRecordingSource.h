#pragma once
// Where the boards get the recording of a game just over: the run's own input log, kept in
// memory by whoever drives the frames. The answer comes once the frame that ended the game is
// recorded whole, so a replay of it stops at that very frame.
#include <functional>
#include <string>

namespace st {

class BoardRecordingSource {
public:
    /// The recording's text, or empty text and why there is none, in words a player reads.
    using Answer = std::function<void(std::string text, std::string whyNot)>;
    virtual ~BoardRecordingSource() = default;
    /// For the game on board `game` ("stack", "infinite", "solo") over in this frame.
    virtual void RequestWholeGame(const std::string& game, Answer done) = 0;
};

}  // namespace st
