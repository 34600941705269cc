/*
 * Watches the game pages each frame and takes a finished game through GameOver, the recording
 * request and Send, then polls from Update until the submission settles. One submission is
 * followed at a time: each new game over raises generation_, and callbacks holding an older number
 * do nothing. Say puts the progress on the popup of the game concerned.
 */
#include "boards/ScoreSubmission.h"

#include "boards/BoardLink.h"
#include "boards/BoardPlayer.h"
#include "boards/Gzip.h"
#include "core/IGamePage.h"
#include "runtime/Debug.h"
#include "runtime/World.h"

namespace st {

namespace {
// Meant for settled states: whatever is not "ranked" or "unverified" reads as a refusal, and
// detail is preferred to reason.
std::string Settled(const SubmissionState& s) {
    if (s.status == "ranked")
        return s.rank ? "RANK #" + std::to_string(*s.rank) + " of all time" : std::string("Ranked");
    const std::string why = s.detail.empty() ? s.reason : s.detail;
    if (s.status == "unverified") return "not verified: " + why;
    return "refused: " + why;
}
}  // namespace

void ScoreSubmission::Update() {
    for (std::size_t i = 0; i < Games.size(); ++i) {
        Watched& w = Games[i];
        const auto* page = w.page ? dynamic_cast<const IGamePage*>(w.page.Get()) : nullptr;
        if (!page) continue;
        const bool over = page->IsGameOver() && (w.game != "solo" || page->Mode() == "solo") && w.popup &&
                          w.popup->ActiveInHierarchy();
        // Only the change to over counts, since the condition holds on each frame the popup stays
        // up; once it is hidden wasOver falls and the next end counts again.
        if (over && !w.wasOver) GameOver(i, page->Score());
        w.wasOver = over;
    }
    // asking_ keeps a second poll from starting before the first is answered.
    if (polling_.empty() || asking_) return;
    untilPoll_ -= world().UnscaledDeltaTime();
    if (untilPoll_ > 0) return;
    auto client = Link ? Link->Client() : nullptr;
    if (!client) return;
    asking_ = true;
    Ref<ScoreSubmission> self = *this;
    const int generation = generation_;
    client->Poll(BoardPlayer(world().prefs()).Token(), polling_, [self, generation](SubmissionState s) {
        if (!self || self->generation_ != generation) return;
        self->asking_ = false;
        // The wait restarts from the answer, not from the request, so polls don't pile up on a
        // slow server.
        self->untilPoll_ = kPollSeconds;
        if (!s.ok) {
            // A lost answer is asked again; a refusal of the poll itself ends it.
            if (!s.unreachable) self->polling_.clear();
            self->Say(self->pollingFor_, s.unreachable ? "verifying\u2026 (" + s.line + ")" : s.line);
            return;
        }
        if (!s.Settled()) return;
        self->polling_.clear();
        self->Say(self->pollingFor_, Settled(s));
    });
}

void ScoreSubmission::GameOver(std::size_t which, int score) {
    ++generation_;
    lastGame_ = Games[which].game;
    polling_.clear();
    // The callback that would lower this is now stale and returns early; left raised, it would
    // keep the new submission from being polled.
    asking_ = false;
    if (!Link || !Link->recording) return Say(which, "");
    if (!BoardPlayer(world().prefs()).Registered()) return Say(which, "Choose a name on LEADERBOARD to be ranked");
    Say(which, "sending\u2026");
    Ref<ScoreSubmission> self = *this;
    const int generation = generation_;
    Link->recording->RequestWholeGame(Games[which].game,
                                      [self, generation, which, score](std::string text, std::string whyNot) {
                                          if (!self || self->generation_ != generation) return;
                                          self->Send(which, score, std::move(text), std::move(whyNot));
                                      });
}

void ScoreSubmission::Send(std::size_t which, int score, std::string text, std::string whyNot) {
    if (text.empty()) return Say(which, "not sent: " + whyNot);
    GameSubmission g;
    g.game = Games[which].game;
    g.score = score;
    g.version = Link->version;
    g.platform = Link->platform;
    // The seed is the recording's own, from its header.
    if (const auto at = text.find("\nseed "); at != std::string::npos) g.seed = std::stoull(text.substr(at + 6, 20));
    g.packed = Gzip(text);
    if (g.packed.empty() || g.packed.size() > kMaxPacked) return Say(which, "not sent: the recording is too large");
    auto client = Link->Client();
    if (!client) return Say(which, "The boards are off in this build");
    Ref<ScoreSubmission> self = *this;
    const int generation = generation_;
    Debug::Log("Boards: sending a " + g.game + " game of score " + std::to_string(score) + " (" +
               std::to_string(g.packed.size()) + " bytes packed)");
    client->Submit(BoardPlayer(world().prefs()).Token(), g, [self, generation, which](SubmissionState s) {
        if (!self || self->generation_ != generation) return;
        // A refused submission is worded from its detail or reason; other failures, such as no
        // server, use the answer's line.
        if (!s.ok) return self->Say(which, s.status == "refused" ? Settled(s) : s.line);
        if (s.Settled()) return self->Say(which, Settled(s));
        // A non-empty polling_ is what starts the polls in Update, the first of them after
        // kPollSeconds.
        self->polling_ = s.id;
        self->pollingFor_ = which;
        self->untilPoll_ = kPollSeconds;
        self->Say(which, "verifying\u2026");
    });
}

void ScoreSubmission::Say(std::size_t which, std::string line) {
    line_ = std::move(line);
    if (which < Games.size() && Games[which].status) Games[which].status->text = line_;
}

}  // namespace st
