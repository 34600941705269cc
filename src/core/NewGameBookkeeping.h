#pragma once
// What every game page does as a game starts: counts it in analytics and in the shared
// "TotalGameCount", and paces the interstitials between games.
#include <string>
#include <string_view>

namespace st {

class World;
class AdService;

/// Logs "NewGame" for `mode` with the page's `gameCount` (already counted) and the stored
/// "TotalGameCount" plus one, which it stores.
void LogNewGame(World& world, const std::string& mode, int gameCount);

/// Counts `pubCount` down (drawn from 2 to 4 first when it is -1) and logs "Count: "; when it
/// reaches 0 or below and `skip` is false, shows an interstitial on `ads` and draws it again.
void PaceInterstitial(World& world, int& pubCount, AdService* ads, bool skip);

/// When the run begins board game `game` afresh (FreshStarts): hands the start over and paces
/// the interstitial due here, which plays before the fresh scene. True when the caller starts
/// nothing; it hides its game-over popup, as a new game would.
bool HandOverStart(World& world, std::string_view game, int& pubCount, AdService* ads, bool skip);

}  // namespace st
