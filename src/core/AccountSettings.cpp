/*
 * Lays a non-empty environment value over the built-in default; an empty variable counts as unset.
 */
#include "core/AccountSettings.h"

#include <cstdlib>

namespace st {

AccountSettings AccountSettings::FromEnvironment() {
    AccountSettings s;
    if (const char* key = std::getenv("STICKTOWER_ANALYTICS_API_KEY"); key && *key) s.analyticsApiKey = key;
    return s;
}

}  // namespace st
