/*
 * Shows and hides the page by switching its own game object.
 */
#include "menus/SettingsPage.h"

#include "runtime/GameObject.h"

namespace st {

void SettingsPage::Open() { gameObject().SetActive(true); }

void SettingsPage::Close() { gameObject().SetActive(false); }

}  // namespace st
