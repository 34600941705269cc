#include "app/BoardRecorder.h"

#include "app/StickPoses.h"

namespace st {

BoardRecorder::BoardRecorder(const RunSettings& settings) : start_(settings.start), recording_(settings) {}

void BoardRecorder::Begin(const RunSettings& settings) {
    start_ = settings.start;
    recording_.Restart(settings);
    given_ = false;
    pending_.reset();
}

void BoardRecorder::RequestWholeGame(const std::string& game, Answer done) {
    // Every board game but the run's opening one begins afresh, so these hold only for a game the
    // run began otherwise (a run without fresh starts).
    if (game != start_) return done({}, "this game did not begin on its own, so it cannot be replayed");
    if (given_) return done({}, "only one game of a recording can be replayed; start the game again");
    pending_ = std::move(done);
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
