/*
 * Checks the preference store on each Update and calls SetActive only when the notice's state
 * differs.
 */
#include "menus/SaveNotice.h"

#include "runtime/PreferenceStore.h"
#include "runtime/World.h"

namespace st {

void SaveNotice::Update() {
    const bool show = !world().prefs().IsSaving();
    if (Notice && Notice->ActiveSelf() != show) Notice->SetActive(show);
}

}  // namespace st
