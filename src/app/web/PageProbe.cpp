/*
 * Builds a JSON snapshot of the scene: the pages shown, the start controls, the classic game's
 * state and the session's report. ProbePage gathers it, ControlAt and StickPull find points to
 * press or drag, and Css turns those points into page coordinates. Whatever can't be found comes
 * out as null or is left out, so a caller has to allow for both.
 */
#include "app/web/PageProbe.h"

#include <nlohmann/json.hpp>

#include "app/ControlPress.h"
#include "app/GameSession.h"
#include "app/StickAim.h"
#include "app/TowerSight.h"
#include "boards/ScoreSubmission.h"
#include "classic/GamePage.h"
#include "classic/Tower.h"
#include "menus/HomePage.h"
#include "runtime/Camera.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "scene/GamePages.h"
#include "scene/StartControls.h"
#include "ui/RectTransform.h"

namespace st {

namespace {
// Maps a point of the drawing buffer, whose y grows upwards, to a CSS pair with y growing
// downwards. With css 400 by 300 and pixels 800 by 600, the point (200, 150) becomes [100, 225]:
// 200 * 0.5, and (600 - 150) * 0.5.
struct Css {
    Vec2 css, pixels;
    nlohmann::json operator()(Vec2 p) const {
        const float sx = css.x / pixels.x, sy = css.y / pixels.y;
        return {p.x * sx, (pixels.y - p.y) * sy};
    }
};

// The centre of the control on the page, or null when the object is missing, inactive in the
// hierarchy or has no RectTransform.
nlohmann::json ControlAt(const World& world, const char* path, const Css& css) {
    const GameObject* o = world.Find(path);
    const auto* rect = o && o->ActiveInHierarchy() ? o->GetComponent<RectTransform>() : nullptr;
    return rect ? css(rect->ScreenRect().Center()) : nlohmann::json();
}

// Gives the row and the two ends of a drag for the first side stick that can be aimed at, or null
// when there is none. Rows are tried from TopRow - 1 down to 1, so with TopRow at 5 it tries 4, 3,
// 2 and 1, and with TopRow at 1 none.
nlohmann::json StickPull(World& world, GamePage& page, const Css& css) {
    Tower* list = page.TowerList();
    if (!page.Tower || !list) return {};
    // A new sight takes each stick's slot from where the stick is now, so here a stick counts as
    // out of place by its tilt or its sideways offset, not by its height.
    TowerSight sight;
    sight.Look(page.Tower->transform(), list->Sticks);
    const std::vector<TowerSight::Row> rows = sight.Rows(page.TopRow);
    // The highest whole row below the top: its side sticks come out without the tower minding.
    for (int r = page.TopRow - 1; r >= 1; --r) {
        const TowerSight::Row& row = rows[static_cast<std::size_t>(r)];
        if (row.disturbed || !row.middle || row.edges.size() != 2) continue;
        for (GameObject* edge : row.edges) {
            const auto aim = AimAtStick(world, page.Tower->transform(), *edge);
            // This side can't be aimed at, so the row's other side is tried before a lower row.
            if (!aim) continue;
            return {{"row", r}, {"from", css(aim->press)}, {"to", css(aim->press + aim->pixelsPerUnit * kFullPull)}};
        }
    }
    return {};
}
}  // namespace

std::string ProbePage(GameSession& session, Vec2 cssSize, Vec2 pixelSize) {
    World& world = session.runtime().world();
    const Css css{cssSize, pixelSize};
    nlohmann::json j;
    j["frame"] = session.runtime().FrameCount();
    j["gems"] = session.runtime().prefs().GetInt(HomePage::kGemsKey, 0);
    const GamePages* pages = GamePages::Of(world);
    j["home"] = pages && Shown(pages->home.Get());
    j["promo"] = pages && Shown(pages->promo.Get());
    nlohmann::json controls = nlohmann::json::object();
    for (const StartControl& c : StartControls())
        controls[std::string(c.page)] = ControlAt(world, std::string(c.path).c_str(), css);
    j["controls"] = controls;
    GamePage* page = pages ? pages->classic.Get() : nullptr;
    // A page that exists but isn't shown counts as no game, which leaves out the mode, score,
    // stick and other game fields.
    if (!Shown(page)) page = nullptr;
    j["game"] = page != nullptr;
    if (page) {
        j["mode"] = page->Mode();
        j["score"] = page->Score();
        j["over"] = page->IsGameOver();
        j["stick"] = StickPull(world, *page, css);
        // How far the view stands from the tower: a pinch changes it.
        if (const Camera* camera = world.MainCamera(); camera && page->Tower)
            j["view_distance"] = Distance(camera->transform().Position(), page->Tower->transform().Position());
    }
    j["report"] = nlohmann::json::parse(session.Report().Json());
    // The line a game's popup shows of its submission to the boards ("verifying…", its rank).
    if (GameObject* boards = world.Find("Boards"))
        if (const auto* sender = boards->GetComponent<ScoreSubmission>()) j["board_status"] = sender->Status();
    // Once the online play has begun: what it saw, as the desktop's report has it.
    if (j["report"].contains("online")) j["online"] = j["report"]["online"];
    return j.dump();
}

}  // namespace st
