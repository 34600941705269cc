#pragma once
// What the scene builders need from outside the scene: account settings and the choices
// made on the command line.
#include "core/AccountSettings.h"

namespace st {

struct SceneConfig {
    AccountSettings accounts;
};

}  // namespace st
