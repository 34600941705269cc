/*
 * Keeps the stored total of games and the countdown to the next interstitial. The countdown is the
 * caller's variable, changed through the reference, and a start that is handed over goes through
 * the same pacing as an ordinary one.
 */
#include "core/NewGameBookkeeping.h"

#include "core/AdService.h"
#include "core/LogsManager.h"
#include "runtime/Debug.h"
#include "runtime/FreshStarts.h"
#include "runtime/PreferenceStore.h"
#include "runtime/Random.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"

namespace st {

namespace {
constexpr const char* kTotalGameCount = "TotalGameCount";
}

void LogNewGame(World& world, const std::string& mode, int gameCount) {
    const int total = world.prefs().GetInt(kTotalGameCount, 0) + 1;
    LogsManager::LogEvent("NewGame",
                          AnalyticsParams{{"game_mode", mode}, {"game_count", gameCount}, {"total_game_count", total}});
    world.prefs().SetInt(kTotalGameCount, total);
}

void PaceInterstitial(World& world, int& pubCount, AdService* ads, bool skip) {
    // Range leaves out its upper bound. A drawn 2 drops to 1 in this call and shows nothing, then
    // reaches 0 at the next game.
    if (pubCount == -1) pubCount = world.random().Range(2, 5);
    pubCount -= 1;
    Debug::Log("Count: " + std::to_string(pubCount));
    // A skip at 0 draws no new count, so the ad stays due: the next game takes the count to -1 and
    // shows it unless skipped too.
    if (pubCount <= 0 && !skip) {
        if (ads) ads->showAd();
        pubCount = world.random().Range(2, 5);
    }
}

bool HandOverStart(World& world, std::string_view game, int& pubCount, AdService* ads, bool skip) {
    FreshStarts* starts = world.runtime().freshStarts();
    if (!starts || !starts->Wanted(game)) return false;
    // A second press while the first waits for its advertisement paces nothing more.
    if (starts->Begin(game)) PaceInterstitial(world, pubCount, ads, skip);
    return true;
}

}  // namespace st
