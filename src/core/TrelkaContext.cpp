/*
 * Initializes analytics on waking, then polls for the quit request each frame.
 */
#include "core/TrelkaContext.h"

#include "core/LogsManager.h"
#include "runtime/Input.h"
#include "runtime/World.h"

namespace st {

void TrelkaContext::Awake() {
    // LogsManager::SetServices must have run by now; Update does not retry.
    if (SecondaryAnalyticsService* service = LogsManager::Secondary()) {
        service->SetDebugLogging(true);
        service->Initialize(ApiKey);
    }
}

void TrelkaContext::Update() {
    if (world().input().BackPressed()) world().Quit();
}

}  // namespace st
