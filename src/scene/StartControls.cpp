/*
 * Finds the scene path of the home-page control that leads to a page by scanning one fixed table,
 * which both functions share.
 */
#include "scene/StartControls.h"

#include <array>

namespace st {

namespace {
constexpr std::array kControls{
    StartControl{"solo", "Canvas/HomePage/SoloButton"},         StartControl{"pvp", "Canvas/HomePage/PvpButton"},
    StartControl{"pva", "Canvas/HomePage/PvaButton"},           StartControl{"stack", "Canvas/HomePage/StackButton"},
    StartControl{"infinite", "Canvas/HomePage/InfiniteButton"}, StartControl{"shop", "Canvas/HomePage/ShopButton"},
    StartControl{"online", "Canvas/HomePage/OnlineButton"},
};
}  // namespace

std::span<const StartControl> StartControls() { return kControls; }

std::string_view StartControlPath(std::string_view page) {
    for (const StartControl& c : kControls)
        if (c.page == page) return c.path;
    // An empty view is the not-found answer, so a path in the table must not be empty.
    return {};
}

}  // namespace st
