/*
 * Fetches one board and draws it from table_, which each fetch empties and an accepted answer
 * fills. Opening the page or changing a tab goes through Fetch, while paging only moves first_
 * over the rows already held and redraws. generation_ ties an answer to the fetch that asked for
 * it.
 */
#include "boards/LeaderboardPage.h"

#include <algorithm>

#include "boards/BoardLink.h"
#include "boards/BoardPlayer.h"
#include "boards/NamePage.h"
#include "runtime/World.h"

namespace st {

namespace {
const char* GameTitle(const std::string& game) {
    return game == "stack" ? "STACK TOWER" : game == "infinite" ? "INFINITE TOWER" : "CLASSIC SOLO";
}
const char* PeriodName(const std::string& period) {
    return period == "all" ? "all time" : period == "week" ? "this week" : "today";
}
constexpr Color kOn{0.949f, 0.635f, 0.227f, 1};
constexpr Color kOff{1, 1, 1, 0.12f};
}  // namespace

const std::vector<std::string>& LeaderboardPage::Games() {
    static const std::vector<std::string> games = {"stack", "infinite", "solo"};
    return games;
}

const std::vector<std::string>& LeaderboardPage::Periods() {
    static const std::vector<std::string> periods = {"all", "week", "day"};
    return periods;
}

void LeaderboardPage::Open(const std::string& game) {
    game_ = game;
    period_ = "all";
    gameObject().SetActive(true);
    Fetch();
}

void LeaderboardPage::Close() {
    // Makes an answer still under way stale, so it can't redraw the closed page.
    ++generation_;
    gameObject().SetActive(false);
}

void LeaderboardPage::ShowGame(int index) {
    // at() throws for an index outside the list; the period stays as it was.
    game_ = Games().at(static_cast<std::size_t>(index));
    Fetch();
}

void LeaderboardPage::ShowPeriod(int index) {
    period_ = Periods().at(static_cast<std::size_t>(index));
    Fetch();
}

void LeaderboardPage::NextRows() {
    // Moves on only if a row exists there: with 25 entries first_ goes 0, 10, 20 and then stays at
    // 20.
    if (first_ + kRowsShown < static_cast<int>(table_.entries.size())) first_ += kRowsShown;
    Show();
}

void LeaderboardPage::PreviousRows() {
    first_ = std::max(0, first_ - kRowsShown);
    Show();
}

void LeaderboardPage::ChooseName() {
    if (!Link || !Link->names) return;
    Ref<LeaderboardPage> self = *this;
    // The callback runs once a name is registered, so the board is fetched again with the new
    // token.
    Link->names->Open([self] {
        if (self) self->Fetch();
    });
}

void LeaderboardPage::Fetch() {
    const int generation = ++generation_;
    table_ = {};
    first_ = 0;
    // Clears the old rows at once, since table_ is now empty and not ok.
    Show();
    auto client = Link ? Link->Client() : nullptr;
    if (!client) {
        table_.line = "The boards are off in this build";
        Show();
        return;
    }
    // Written straight to the label after Show, which would replace it with table_'s empty line.
    if (Line) Line->text = "Loading\u2026";
    Ref<LeaderboardPage> self = *this;
    client->Board(BoardPlayer(world().prefs()).Token(), game_, period_, [self, generation](BoardTable table) {
        // Drops the answer if the page is gone, was closed or has fetched again, so a slow reply
        // for one tab can't overwrite another's.
        if (!self || self->generation_ != generation) return;
        self->table_ = std::move(table);
        self->Show();
    });
}

void LeaderboardPage::Show() {
    if (Title) Title->text = GameTitle(game_);
    for (std::size_t i = 0; i < GameTabs.size(); ++i)
        if (GameTabs[i]) GameTabs[i]->color = Games()[i] == game_ ? kOn : kOff;
    for (std::size_t i = 0; i < PeriodTabs.size(); ++i)
        if (PeriodTabs[i]) PeriodTabs[i]->color = Periods()[i] == period_ ? kOn : kOff;
    const auto& rows = table_.entries;
    for (int i = 0; i < kRowsShown; ++i) {
        const std::size_t at = static_cast<std::size_t>(first_ + i);
        // Rows past the end get empty text, which wipes what an earlier, fuller set of rows left
        // there.
        const bool has = at < rows.size();
        const auto set = [&](std::vector<Ref<Text>>& column, const std::string& value) {
            if (static_cast<std::size_t>(i) < column.size() && column[static_cast<std::size_t>(i)]) {
                Text& t = *column[static_cast<std::size_t>(i)];
                t.text = value;
                t.color = has && rows[at].me ? kOn : Color{1, 1, 1, 1};
            }
        };
        set(Ranks, has ? std::to_string(rows[at].rank) : "");
        set(Names, has ? rows[at].name : "");
        set(Scores, has ? std::to_string(rows[at].score) : "");
    }
    // With first_ at 20 and 25 rows this reads "21–25 of 25".
    if (PageText)
        PageText->text = rows.empty()
                             ? ""
                             : std::to_string(first_ + 1) + "\u2013" +
                                   std::to_string(std::min<int>(first_ + kRowsShown, static_cast<int>(rows.size()))) +
                                   " of " + std::to_string(rows.size());
    const bool named = BoardPlayer(world().prefs()).Registered();
    if (NameButton) NameButton->SetActive(!named);
    if (Me) {
        if (!table_.ok)
            Me->text = "";
        else if (table_.myRank)
            Me->text =
                "YOU: #" + std::to_string(*table_.myRank) + "  \u00b7  " + std::to_string(table_.myScore.value_or(0));
        else
            Me->text =
                named ? std::string("No score of yours on this board yet") : "Choose a name to have your games ranked";
    }
    // An ok table with rows leaves the line blank; an ok but empty one reads, for example, "No
    // scores yet today".
    if (Line)
        Line->text =
            table_.ok ? (rows.empty() ? "No scores yet " + std::string(PeriodName(period_)) : "") : table_.line;
}

}  // namespace st
