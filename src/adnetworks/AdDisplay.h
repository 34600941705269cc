#pragma once
// Where the simulated networks put a full-screen advertisement, and how a display makes itself
// known to them. The scene's presenter is the display; a network without one (or whose display
// was destroyed) fails its shows.
#include <functional>
#include <string>

namespace st {

struct AdPresentation {
    std::string adUnitId;
    bool rewarded = false;
    double seconds = 0;  // how long it plays before it has been watched to the end
    /// Main thread, exactly once: watched to the end, or closed before.
    std::function<void(bool watchedToEnd)> finished;
    /// Main thread, any number of times while it shows; may be empty.
    std::function<void()> clicked;
};

class AdDisplay {
public:
    virtual ~AdDisplay() = default;
    /// Main thread. Shows `ad` now, or after the ones already showing.
    virtual void Present(AdPresentation ad) = 0;
    /// Main thread. The banner on screen now: a unit id, or empty when none is.
    virtual void ShowBanner(const std::string& adUnitId) = 0;
};

/// A simulated network that shows its full-screen ads on a display it is given.
class FullScreenAdSource {
public:
    virtual ~FullScreenAdSource() = default;
    /// Main thread. Where full-screen ads go from now on; a display that is a scene object or
    /// component is dropped once destroyed.
    virtual void SetDisplay(AdDisplay* display) = 0;
};

}  // namespace st
