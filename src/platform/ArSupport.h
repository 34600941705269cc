#pragma once
// The device's AR frameworks as the camera rigs use them: ARCore (Android) and ARKit (iOS).
// This build runs on a desktop, where neither exists: the ARCore service cannot be
// initialised, no ARCore session tracks, and no ARKit session ever delivers a frame.
#include <functional>
#include <stdexcept>

namespace st {

/// The AR service could not be initialised on this device.
class ArServiceInitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ArCoreService {
public:
    /// Starts an availability check whose answer would arrive later. Throws
    /// ArServiceInitError when the service cannot be initialised (always, on a desktop).
    static void CheckAvailability();
    /// True while the session tracks the device's pose.
    static bool SessionTracking();
    /// Points in the point cloud of the session's current frame.
    static int FramePointCount();
};

class ArKitSession {
public:
    using FrameUpdated = std::function<void(int pointCloudCount)>;
    /// Calls `handler` on the main thread for every frame the session updates. With no
    /// session on this platform the handler is dropped and never runs.
    static void SubscribeFrameUpdated(FrameUpdated handler);
};

}  // namespace st
