#pragma once
// The home page's controls that open each page a run can start on (`--start`): pressing one is
// what a player does to get there.
#include <span>
#include <string_view>

namespace st {

struct StartControl {
    std::string_view page;  // the name on the command line
    std::string_view path;  // the control's scene path
};

/// Every page but "home", which the scene shows first.
std::span<const StartControl> StartControls();
/// The control's path, or empty for "home" and for names no control opens.
std::string_view StartControlPath(std::string_view page);

}  // namespace st
