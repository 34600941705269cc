#pragma once
// The services a session takes from its platform: the preference store, HTTP and the device's
// cameras. The desktop's are SQLite, curl and V4L2; the browser's are its storage, fetch and no
// cameras.
#include <filesystem>
#include <memory>

namespace st {

class DeviceCameras;
class HttpClient;
class MainThreadQueue;
class PreferenceStore;

std::unique_ptr<PreferenceStore> OpenPreferences(const std::filesystem::path& dataDir);
std::unique_ptr<HttpClient> MakeHttpClient(MainThreadQueue& mainThread);
/// nullptr where the platform has no cameras to offer.
std::unique_ptr<DeviceCameras> MakeCameras();

}  // namespace st
