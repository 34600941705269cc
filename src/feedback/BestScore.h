#pragma once
// The best score of each game that keeps one, in the preference store under the game's own key,
// written the moment a game ends above it. One object follows one page's games: Begin() at each new
// game, End() at each game over (a retried stack tower game ends twice).
#include <string>
#include <string_view>

namespace st {

class PreferenceStore;

class BestScore {
public:
    static constexpr const char* kSoloKey = "BestScoreSolo";
    static constexpr const char* kStackTowerKey = "BestScoreStackTower";
    static constexpr const char* kInfiniteTowerKey = "BestScoreInfiniteTower";

    /// The key of a mode that keeps a best ("solo", "stack_tower", "infinite_tower"); nullptr for others.
    static const char* KeyFor(std::string_view mode);
    /// The mode's stored best; 0 when there is none yet or the mode keeps none.
    static int Stored(const PreferenceStore& prefs, std::string_view mode);
    /// The caption under a game-over popup's score: "SCORE", with the best once there is one.
    static std::string Caption(int best);

    void Begin(const PreferenceStore& prefs, std::string_view mode);
    /// Stores `score` when it beats the best so far.
    void End(PreferenceStore& prefs, int score);
    /// The best including this game's score; 0 for a mode that keeps none.
    int Best() const { return best_; }
    /// This game beat a best that an earlier game had set.
    bool NewBest() const { return newBest_; }
    bool Kept() const { return key_ != nullptr; }

private:
    const char* key_ = nullptr;
    bool hadBest_ = false;
    int bestBefore_ = 0;
    int best_ = 0;
    bool newBest_ = false;
};

}  // namespace st
