#pragma once
// The application context: starts the secondary analytics service each time the scene is
// created, and quits the application when the back key is pressed.
#include <string>

#include "runtime/Component.h"

namespace st {

class TrelkaContext : public ComponentT<TrelkaContext> {
public:
    /// Set in the scene from the account settings; never logged.
    std::string ApiKey;

    void Awake() override;
    void Update() override;
};

}  // namespace st
