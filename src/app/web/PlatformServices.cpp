#include "app/PlatformServices.h"

#include "app/web/NodePreferenceStore.h"
#include "app/web/NodeRun.h"
#include "platform/web/FetchHttpClient.h"
#include "runtime/DeviceCameras.h"
#include "storage/web/BrowserPreferenceStore.h"

namespace st {

// The page's storage holds one player's store, whatever the data directory is called. Node,
// which has no page storage, keeps a run's store in memory.
std::unique_ptr<PreferenceStore> OpenPreferences(const std::filesystem::path&) {
    if (RunningUnderNode()) return std::make_unique<NodePreferenceStore>();
    return std::make_unique<BrowserPreferenceStore>("sticktower");
}

std::unique_ptr<HttpClient> MakeHttpClient(MainThreadQueue& mainThread) {
    return std::make_unique<FetchHttpClient>(mainThread);
}

std::unique_ptr<DeviceCameras> MakeCameras() { return nullptr; }

}  // namespace st
