/*
 * A hint is due while its key is absent or 0, and Done writes only then.
 */
#include "feedback/FirstTimeHint.h"

#include "runtime/PreferenceStore.h"

namespace st {

bool FirstTimeHint::Due(const PreferenceStore& prefs, std::string_view key) { return prefs.GetInt(key, 0) == 0; }

void FirstTimeHint::Done(PreferenceStore& prefs, std::string_view key) {
    if (Due(prefs, key)) prefs.SetInt(key, 1);
}

}  // namespace st
