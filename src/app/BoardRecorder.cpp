#include "app/BoardRecorder.h"

#include "app/StickPoses.h"

namespace st {

BoardRecorder::BoardRecorder(const RunSettings& settings) : start_(settings.start), recording_(settings) {}

bool BoardRecorder::Wanted(const RunSettings& settings) {
    return settings.start == "stack" || settings.start == "infinite" || settings.start == "solo";
}

void BoardRecorder::RequestWholeGame(const std::string& game, Answer done) {
    if (game != start_)
        return done({}, "only a game the run opened on can be replayed (start with --start " + game + ")");
    if (given_) return done({}, "only the run's first game can be replayed; start the game again");
    pending_ = std::move(done);
    pendingGame_ = game;
}

void BoardRecorder::AfterFrame(const World& world) {
    if (!pending_) return;
    Answer done = std::move(*pending_);
    pending_.reset();
    given_ = true;
    if (recording_.Dropped()) return done({}, "the game was longer than a board takes");
    done(recording_.Whole(StickPoses(world)), {});
}

}  // namespace st
