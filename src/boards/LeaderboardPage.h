#pragma once
// The boards' page: one game's board (stack, infinite, solo) over all time, this week or today,
// ten rows at a time of the top 100, and the player's own place. Fetched when opened or when a
// tab changes; with no server, its one line says so and the rest of the game goes on.
#include <string>
#include <vector>

#include "boards/BoardClient.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "ui/UiElements.h"

namespace st {

class BoardLink;

class LeaderboardPage : public ComponentT<LeaderboardPage> {
public:
    static constexpr int kRowsShown = 10;

    // Set in the scene.
    Ref<BoardLink> Link;
    Ref<Text> Title, Line, Me, PageText;
    std::vector<Ref<Text>> Ranks, Names, Scores;   // kRowsShown each
    std::vector<Ref<Image>> GameTabs, PeriodTabs;  // in the order of Games() and Periods()
    Ref<GameObject> NameButton;                    // shown while the player has no name

    static const std::vector<std::string>& Games();    // "stack", "infinite", "solo"
    static const std::vector<std::string>& Periods();  // "all", "week", "day"

    /// Shows the page on `game`'s board, all time.
    void Open(const std::string& game);
    void Close();
    void ShowGame(int index);
    void ShowPeriod(int index);
    void NextRows();
    void PreviousRows();
    /// The name page, then the board again.
    void ChooseName();

    const std::string& Game() const { return game_; }
    const BoardTable& Table() const { return table_; }

private:
    void Fetch();
    void Show();

    std::string game_ = "stack";
    std::string period_ = "all";
    BoardTable table_;
    int first_ = 0;
    int generation_ = 0;  // answers of an earlier fetch are dropped
};

}  // namespace st
