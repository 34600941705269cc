#pragma once
// Ad network B as its SDK offers it: initialise with a game id, then load and show ad units by
// id with listeners, and put a banner unit on screen. Listeners hear every report on the main
// thread, in the order the network reported them.
#include <string>

#include "adnetworks/AdNetworkBTypes.h"

namespace st {

class AdNetworkB {
public:
    class BannerControl {
    public:
        virtual ~BannerControl() = default;
        virtual void SetPosition(BannerPosition position) = 0;
        virtual void Load(std::string adUnitId, BannerLoadOptions options) = 0;
        /// Puts a loaded banner unit on screen; an unloaded one is ignored.
        virtual void Show(std::string adUnitId) = 0;
        virtual void Hide() = 0;
    };

    virtual ~AdNetworkB() = default;

    // Main thread, all of them.
    virtual void Initialize(std::string gameId, bool testMode, IInitializationListener* listener) = 0;
    virtual void Load(std::string adUnitId, ILoadListener* listener) = 0;
    /// A unit plays once per load; the end comes as a completion, skipped or completed.
    virtual void Show(std::string adUnitId, IShowListener* listener) = 0;
    virtual BannerControl& Banner() = 0;
};

}  // namespace st
