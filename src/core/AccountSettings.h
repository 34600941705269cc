#pragma once
// Settings of the game's accounts with the analytics and advertising services. The values
// here are our own examples; a deployment overrides them from the environment so that no
// real key has to live in the source.
#include <string>

namespace st {

struct AccountSettings {
    /// Secondary analytics service key: 32 lower-case hexadecimal characters. Secret.
    std::string analyticsApiKey = "5d41402abc4b2a76b9719d911017c592";

    /// The defaults, with STICKTOWER_ANALYTICS_API_KEY taking the key's place when set.
    static AccountSettings FromEnvironment();
};

}  // namespace st
