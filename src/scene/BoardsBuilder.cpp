/*
 * Adds the leaderboard and name pages, the buttons that open the leaderboard, and one entry in the
 * score sender for each game page present. A single BoardLink is shared by the sender and both
 * pages; it is made first because the pages take it, and gets its handles to them once they exist.
 * Button presses call page methods such as ShowGame, Type or Submit, and the labels and tab images
 * made here are stored in the pages' fields.
 */
#include "scene/BoardsBuilder.h"

#include <string_view>

#include "boards/BoardLink.h"
#include "boards/LeaderboardPage.h"
#include "boards/NamePage.h"
#include "boards/ScoreSubmission.h"
#include "classic/GamePage.h"
#include "menus/GameOverPopup.h"
#include "menus/HomePage.h"
#include "runtime/World.h"
#include "scene/PagesBuilder.h"
#include "scene/Style.h"
#include "scene/UiBuilder.h"
#include "stacking/InfiniteTowerGamePage.h"

namespace st {

namespace {

using namespace style;

// Fills the page's fields with the labels and images as it makes them. GameTabs, PeriodTabs,
// Ranks, Names and Scores are plain lists whose index is the tab or row number, so each pass of a
// loop must push exactly one entry, in order.
LeaderboardPage& MakeBoardPage(World& world, GameObject& canvas, BoardLink& link) {
    GameObject& page = MakePanel(world, canvas, "LeaderboardPage", kBackdrop);
    auto& board = page.AddComponent<LeaderboardPage>();
    board.Link = link;
    const float top = -kMargin - 30;
    MakeButton(world, page, "CloseButton", "BACK", {{0, 1}, {kMargin + 62, top}, {124, 60}}, ButtonStyle::Secondary)
        .AddListener(board, [](LeaderboardPage& b) { b.Close(); });
    board.NameButton = MakeButton(world, page, "NameButton", "CHOOSE NAME", {{1, 1}, {-kMargin - 100, top}, {200, 60}},
                                  ButtonStyle::Primary)
                           .AddListener(board, [](LeaderboardPage& b) { b.ChooseName(); })
                           .gameObject();
    board.Title = MakeLabel(world, page, "Title", "STACK TOWER", {{0.5f, 1}, {0, -130}, {480, 60}}, 40, kText);

    const char* games[] = {"STACK", "INFINITE", "SOLO"};
    const char* periods[] = {"ALL TIME", "WEEK", "TODAY"};
    for (int i = 0; i < 3; ++i) {
        const float x = -166.0f + 166.0f * static_cast<float>(i);
        Button& g = MakeButton(world, page, std::string("Game") + games[i], games[i], {{0.5f, 1}, {x, -200}, {156, 56}},
                               ButtonStyle::Secondary);
        // The listener outlives this loop, so it copies the index and holds a handle that reads as
        // none once the page is destroyed. Only the index reaches ShowGame: reordering the
        // captions would change what a tab says, not the index it sends.
        g.AddListener([b = Ref<LeaderboardPage>(board), i] {
            if (b) b->ShowGame(i);
        });
        board.GameTabs.push_back(g.gameObject().GetComponent<Image>());
        Button& p = MakeButton(world, page, std::string("Period") + std::to_string(i), periods[i],
                               {{0.5f, 1}, {x, -266}, {156, 56}}, ButtonStyle::Secondary);
        p.AddListener([b = Ref<LeaderboardPage>(board), i] {
            if (b) b->ShowPeriod(i);
        });
        board.PeriodTabs.push_back(p.gameObject().GetComponent<Image>());
    }
    board.Line = MakeLabel(world, page, "Line", "", {{0.5f, 1}, {0, -326}, {500, 34}}, kSmall, kMuted);
    for (int i = 0; i < LeaderboardPage::kRowsShown; ++i) {
        const float y = -372.0f - 44.0f * static_cast<float>(i);
        const std::string row = "Row" + std::to_string(i);
        // Even rows get a band, made before the row's labels so that the text is drawn over it.
        if (i % 2 == 0)
            MakePanel(world, page, row + "Band", kSecondary, UiPlace{{0.5f, 1}, {0, y}, {492, 42}}, kRounded);
        board.Ranks.push_back(
            MakeLabel(world, page, row + "Rank", "", {{0.5f, 1}, {-206, y}, {60, 40}}, kLabel, kText));
        Text& name = MakeLabel(world, page, row + "Name", "", {{0.5f, 1}, {-20, y}, {300, 40}}, kLabel, kText);
        name.align = Text::Align::Left;
        board.Names.push_back(name);
        Text& score = MakeLabel(world, page, row + "Score", "", {{0.5f, 1}, {190, y}, {100, 40}}, kLabel, kText);
        score.align = Text::Align::Right;
        board.Scores.push_back(score);
    }
    // 58 below the last row's centre: one more row step of 44, plus 14. With bands 42 high and
    // buttons 52 high that leaves 58 - 21 - 26 = 11 between them, whatever kRowsShown is.
    const float pager = -372.0f - 44.0f * LeaderboardPage::kRowsShown - 14;
    MakeButton(world, page, "PreviousRows", "PREV", {{0.5f, 1}, {-180, pager}, {120, 52}}, ButtonStyle::Secondary)
        .AddListener(board, [](LeaderboardPage& b) { b.PreviousRows(); });
    board.PageText = MakeLabel(world, page, "PageText", "", {{0.5f, 1}, {0, pager}, {200, 40}}, kSmall, kMuted);
    MakeButton(world, page, "NextRows", "NEXT", {{0.5f, 1}, {180, pager}, {120, 52}}, ButtonStyle::Secondary)
        .AddListener(board, [](LeaderboardPage& b) { b.NextRows(); });
    board.Me = MakeLabel(world, page, "Me", "", {{0.5f, 1}, {0, pager - 56}, {500, 40}}, 28, kPrimary);
    page.SetActive(false);
    return board;
}

NamePage& MakeNamePage(World& world, GameObject& canvas, BoardLink& link) {
    GameObject& page = MakePanel(world, canvas, "NamePage", kBackdrop);
    auto& names = page.AddComponent<NamePage>();
    names.Link = link;
    MakeButton(world, page, "CloseButton", "BACK", {{0, 1}, {kMargin + 62, -kMargin - 30}, {124, 60}},
               ButtonStyle::Secondary)
        .AddListener(names, [](NamePage& n) { n.Close(); });
    MakeLabel(world, page, "Title", "CHOOSE A NAME", {{0.5f, 1}, {0, -130}, {480, 60}}, 40, kText);
    MakeLabel(world, page, "Note", "Shown on the boards. Chosen once.", {{0.5f, 1}, {0, -178}, {480, 30}}, kSmall,
              kMuted);
    MakePanel(world, page, "Field", kSecondary, UiPlace{{0.5f, 1}, {0, -240}, {420, 72}}, kRounded);
    names.Typed = MakeLabel(world, page, "Typed", "_", {{0.5f, 1}, {0, -240}, {400, 64}}, 40, kText);
    names.Line = MakeLabel(world, page, "Line", "", {{0.5f, 1}, {0, -302}, {500, 34}}, kSmall, kMuted);
    constexpr std::string_view keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._";
    for (std::size_t i = 0; i <= keys.size(); ++i) {
        const float col = static_cast<float>(i % 7), line = static_cast<float>(i / 7);
        const bool space = i == keys.size();
        const char c = space ? ' ' : keys[i];
        // SPACE covers columns 4 to 6: three keys of 66 and two gaps of 6 make 210. Its centre
        // moves one column right, to -216 + 288 + 72 = 144, so it ends at 249, level with column
        // 6. Changing the number of characters shifts its start column, and from column 5 or 6 it
        // would stick out past the other lines.
        const float width = space ? 66.0f * 3 + 12 : 66.0f;
        const float x = -216.0f + 72.0f * col + (space ? 72.0f : 0.0f);
        Button& key = MakeButton(world, page, space ? std::string("KeySpace") : std::string("Key") + c,
                                 space ? std::string("SPACE") : std::string(1, c),
                                 {{0.5f, 1}, {x, -370.0f - 76.0f * line}, {width, 66}}, ButtonStyle::Secondary);
        key.AddListener([n = Ref<NamePage>(names), c] {
            if (n) n->Type(c);
        });
    }
    const float bottom = -370.0f - 76.0f * 6 - 20;
    MakeButton(world, page, "EraseKey", "DELETE", {{0.5f, 1}, {-112, bottom}, {200, 72}}, ButtonStyle::Secondary)
        .AddListener(names, [](NamePage& n) { n.Erase(); });
    MakeButton(world, page, "NameOkButton", "OK", {{0.5f, 1}, {112, bottom}, {200, 72}}, ButtonStyle::Primary)
        .AddListener(names, [](NamePage& n) { n.Submit(); });
    page.SetActive(false);
    return names;
}

// A LEADERBOARD control and the line under it, on a popup's dimmed backdrop.
Text& AddToPopup(World& world, GameObject& popup, float y, ScoreSubmission& sender, LeaderboardPage& board) {
    // y is the status line's centre, measured from the middle of the popup. The button's centre is
    // 52 lower, which leaves 52 - 17 - 28 = 7 between them.
    Text& status = MakeLabel(world, popup, "BoardStatus", "", {{0.5f, 0.5f}, {0, y}, {500, 34}}, kLabel, kText);
    // LastGame is asked at the press, not while building, so one button can serve a popup that
    // several games share.
    MakeButton(world, popup, "LeaderboardButton", "LEADERBOARD", {{0.5f, 0.5f}, {0, y - 52}, {300, 56}},
               ButtonStyle::Secondary)
        .AddListener([b = Ref<LeaderboardPage>(board), s = Ref<ScoreSubmission>(sender)] {
            if (b && s) b->Open(s->LastGame());
        });
    return status;
}

}  // namespace

// The canvas is required and used untested; home, popup, game, stack and infinite may each be
// null, and the controls or entry of a missing one are left out.
void BuildBoards(World& world, const PageRefs& pages, const std::string& server, BoardRecordingSource* recording) {
    GameObject& root = world.CreateObject("Boards");
    auto& link = root.AddComponent<BoardLink>();
    link.server = server;
    link.recording = recording;
    auto& sender = root.AddComponent<ScoreSubmission>();
    sender.Link = link;

    LeaderboardPage& board = MakeBoardPage(world, *pages.canvas, link);
    NamePage& names = MakeNamePage(world, *pages.canvas, link);
    link.board = board;
    link.names = names;

    if (pages.home)
        MakeButton(world, pages.home->gameObject(), "LeaderboardButton", "LEADERBOARD",
                   {{0.5f, 0.5f}, {0, -398}, {300, 52}}, ButtonStyle::Secondary)
            .AddListener([b = Ref<LeaderboardPage>(board)] {
                if (b) b->Open("stack");
            });

    // Solo and stack share this popup, so it gets one status line and one button, and both entries
    // below point at them. Without a popup the entries are still made, with null for both.
    Text* shared = pages.popup ? &AddToPopup(world, pages.popup->gameObject(), -330, sender, board) : nullptr;
    GameObject* popup = pages.popup ? &pages.popup->gameObject() : nullptr;
    if (pages.game) sender.Games.push_back({"solo", Ref<Component>(*pages.game), shared, popup});
    if (pages.stack) sender.Games.push_back({"stack", Ref<Component>(*pages.stack), shared, popup});
    // Null both when there is no infinite page and when the page is of another type; either way no
    // infinite entry is made.
    if (auto* infinite = dynamic_cast<InfiniteTowerGamePage*>(pages.infinite)) {
        Text* own =
            infinite->GameOverPopup ? &AddToPopup(world, *infinite->GameOverPopup, -250, sender, board) : nullptr;
        sender.Games.push_back({"infinite", Ref<Component>(*infinite), own, infinite->GameOverPopup.Get()});
    }
}

}  // namespace st
