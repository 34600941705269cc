/*
 * Prints to standard error only when the store's saving state differs from the last one seen, so a
 * lasting failure is told once, not every frame.
 */
#include "app/SaveWatch.h"

#include <iostream>

#include "runtime/PreferenceStore.h"

namespace st {

void SaveWatch::AfterFrame(const PreferenceStore& prefs) {
    const bool saving = prefs.IsSaving();
    if (saving == saving_) return;
    saving_ = saving;
    if (saving) {
        std::cerr << "sticktower: progress is saved again\n";
    } else {
        std::cerr << "sticktower: progress cannot be saved yet (the data directory refuses writes); it is kept "
                     "and written when it can be\n";
    }
}

}  // namespace st
