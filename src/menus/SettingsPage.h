#pragma once
// The settings page: opened over the home page, closed by its own control. Its switches
// (SettingSwitch) and the reset control do the rest.
#include "runtime/Component.h"

namespace st {

class SettingsPage : public ComponentT<SettingsPage> {
public:
    void Open();
    void Close();
};

}  // namespace st
