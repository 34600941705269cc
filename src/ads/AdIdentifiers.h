#pragma once
// Ad unit identifiers and the game id of the game's advertising accounts, the defaults of the
// managers' identifier settings. Our own example values; iOS ones are kept for the iOS build.
namespace st::ad_ids {

// Network A: "ca-app-pub-" + the account's 16-digit number + "/" + a 10-digit unit number.
inline constexpr const char* kAAndroidInterstitial = "ca-app-pub-7318402956617203/5182736490";
inline constexpr const char* kAIosInterstitial = "ca-app-pub-7318402956617203/8821047365";
inline constexpr const char* kAIosRewarded = "ca-app-pub-7318402956617203/2093847561";
inline constexpr const char* kAAndroidRewarded = "ca-app-pub-7318402956617203/6647382910";
inline constexpr const char* kAAndroidBanner = "ca-app-pub-7318402956617203/1029384756";
inline constexpr const char* kAIosBanner = "ca-app-pub-7318402956617203/4756102938";

// Network B: the game id and the ad unit names set up in its dashboard.
inline constexpr const char* kBGameId = "4815162";
inline constexpr const char* kBAndroidInterstitial = "Android_Interstitial";
inline constexpr const char* kBIosInterstitial = "iOS_Interstitial";
inline constexpr const char* kBIosRewarded = "iOS_Rewarded";
inline constexpr const char* kBAndroidRewarded = "Android_Rewarded";
inline constexpr const char* kBAndroidBanner = "Android_Banner";
inline constexpr const char* kBIosBanner = "iOS_Banner";

}  // namespace st::ad_ids
