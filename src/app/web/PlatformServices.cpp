#include "app/PlatformServices.h"

#include "platform/web/FetchHttpClient.h"
#include "runtime/DeviceCameras.h"
#include "storage/web/BrowserPreferenceStore.h"

namespace st {

// The page's storage holds one player's store, whatever the data directory is called.
std::unique_ptr<PreferenceStore> OpenPreferences(const std::filesystem::path&) {
    return std::make_unique<BrowserPreferenceStore>("sticktower");
}

std::unique_ptr<HttpClient> MakeHttpClient(MainThreadQueue& mainThread) {
    return std::make_unique<FetchHttpClient>(mainThread);
}

std::unique_ptr<DeviceCameras> MakeCameras() { return nullptr; }

}  // namespace st
