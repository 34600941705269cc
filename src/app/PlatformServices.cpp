/*
 * Picks the desktop implementation behind each service interface: preferences kept in prefs.db
 * under the data directory, HTTP through curl with the main thread's queue, and cameras through
 * V4L2.
 */
#include "app/PlatformServices.h"

#include "platform/CurlHttpClient.h"
#include "platform/V4l2Cameras.h"
#include "storage/SqlitePreferenceStore.h"

namespace st {

std::unique_ptr<PreferenceStore> OpenPreferences(const std::filesystem::path& dataDir) {
    return SqlitePreferenceStore::Open(dataDir / "prefs.db");
}

std::unique_ptr<HttpClient> MakeHttpClient(MainThreadQueue& mainThread) {
    return std::make_unique<CurlHttpClient>(mainThread);
}

std::unique_ptr<DeviceCameras> MakeCameras() { return std::make_unique<V4l2Cameras>(); }

}  // namespace st
