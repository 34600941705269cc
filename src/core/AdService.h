#pragma once
// The ad service that pages hold: interstitials through showAd(), rewarded ads through
// showRewardAd(). A caller grants its reward only in onComplete and takes onError as a
// missed reward; either may be empty, either may never run, both run on the main thread.
#include <functional>

namespace st {

class AdService {
public:
    virtual ~AdService() = default;
    virtual void showAd() = 0;
    virtual void showRewardAd(std::function<void()> onComplete, std::function<void()> onError) = 0;
};

}  // namespace st
