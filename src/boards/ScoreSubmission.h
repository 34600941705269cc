#pragma once
// Sends each game of a board's game to the boards when it ends, for a player with a name: the
// whole game's recording, gzipped, with its score, seed and build; then polls the submission and
// says on that game's popup "verifying…", then the rank, "not verified" or the refusal's reason.
// A player with no name sends nothing; the line says how to get one.
#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "ui/UiElements.h"

namespace st {

class BoardLink;

class ScoreSubmission : public ComponentT<ScoreSubmission> {
public:
    static constexpr std::size_t kMaxPacked = 2u << 20;  // what the boards take as sent
    static constexpr float kPollSeconds = 1.5f;

    struct Watched {
        std::string game;       // "stack", "infinite", "solo"
        Ref<Component> page;    // offers IGamePage; "solo" counts only its solo games
        Ref<Text> status;       // on that game's popup
        Ref<GameObject> popup;  // the game is over for good once it shows (a stack game may be retried)
        bool wasOver = false;
    };

    // Set in the scene.
    Ref<BoardLink> Link;
    std::vector<Watched> Games;

    void Update() override;

    /// The line shown for the last game, for tests and the probe.
    const std::string& Status() const { return line_; }
    /// The board of the game that ended last ("stack" before any).
    const std::string& LastGame() const { return lastGame_; }

private:
    void GameOver(std::size_t which, int score);
    void Send(std::size_t which, int score, std::string text, std::string whyNot);
    void Say(std::size_t which, std::string line);

    std::string line_;
    std::string lastGame_ = "stack";
    std::string polling_;  // the submission under way, by id
    std::size_t pollingFor_ = 0;
    float untilPoll_ = 0;
    bool asking_ = false;
    int generation_ = 0;
};

}  // namespace st
