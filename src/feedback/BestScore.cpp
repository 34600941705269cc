/*
 * Maps a mode to its preference key and follows the best through a game: Begin loads it, End
 * raises and stores it. For a mode without a key, End changes nothing.
 */
#include "feedback/BestScore.h"

#include "runtime/PreferenceStore.h"

namespace st {

const char* BestScore::KeyFor(std::string_view mode) {
    if (mode == "solo") return kSoloKey;
    if (mode == "stack_tower") return kStackTowerKey;
    if (mode == "infinite_tower") return kInfiniteTowerKey;
    return nullptr;
}

int BestScore::Stored(const PreferenceStore& prefs, std::string_view mode) {
    const char* key = KeyFor(mode);
    return key ? prefs.GetInt(key, 0) : 0;
}

std::string BestScore::Caption(int best) { return best > 0 ? "SCORE  \u00b7  BEST " + std::to_string(best) : "SCORE"; }

void BestScore::Begin(const PreferenceStore& prefs, std::string_view mode) {
    key_ = KeyFor(mode);
    hadBest_ = key_ && prefs.HasKey(key_);
    bestBefore_ = best_ = key_ ? prefs.GetInt(key_, 0) : 0;
    newBest_ = false;
}

void BestScore::End(PreferenceStore& prefs, int score) {
    // Compares with the running best, so a game that ends twice keeps its higher score: from 10,
    // ends at 12 and then 11 leave 12 and `newBest_` true.
    if (!key_ || score <= best_) return;
    best_ = score;
    prefs.SetInt(key_, score);
    // A first game sets the best without beating one.
    newBest_ = hadBest_ && score > bestBefore_;
}

}  // namespace st
