#pragma once
// Whether a first-time hint is still due: each hint has a key in the preference store that holds 1
// once the player has done what the hint teaches, after which it never shows again.
#include <string_view>

namespace st {

class PreferenceStore;

struct FirstTimeHint {
    static constexpr const char* kPullKey = "PullHintDone";                // a stick pulled out of the classic tower
    static constexpr const char* kStackTapKey = "StackTapHintDone";        // a stick kept on the stack tower
    static constexpr const char* kInfiniteTapKey = "InfiniteTapHintDone";  // a stick kept on the infinite tower

    static bool Due(const PreferenceStore& prefs, std::string_view key);
    /// Stores that it was done; written once, later calls change nothing.
    static void Done(PreferenceStore& prefs, std::string_view key);
};

}  // namespace st
