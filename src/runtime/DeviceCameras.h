#pragma once
// The device's cameras: list them, make a live texture for one at a requested size, start and
// stop it, and poll its newest picture on the main thread. A back end may deliver pictures from
// a thread of its own; Poll() is where they cross over. Nothing is opened before Play().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace st {

struct CameraDevice {
    std::string name;  // for people
    std::string id;    // what the back end opens it by, unique among the listed devices
    bool frontFacing = false;
};

/// One picture of a camera, as it came from the sensor.
struct CameraFrame {
    int width = 0, height = 0;  // pixels; 0 until a first picture arrives
    int rotationDegrees = 0;    // the clockwise turn that stands the picture upright
    bool verticallyMirrored = false;
    std::vector<std::uint8_t> rgba;  // width x height x 4, rows top to bottom
};

class CameraTexture {
public:
    virtual ~CameraTexture() = default;  // stops the camera first
    /// Starts the camera; nothing when it plays already. A device that fails is logged and
    /// delivers no picture.
    virtual void Play() = 0;
    /// Stops the camera and releases the device; nothing when it is stopped.
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    /// Moves the newest picture into `frame` when one arrived since the last call and returns
    /// true; otherwise leaves `frame` alone. Main thread.
    virtual bool Poll(CameraFrame& frame) = 0;
};

class DeviceCameras {
public:
    virtual ~DeviceCameras() = default;
    /// The cameras there are now, in the device's order; empty when there are none.
    virtual std::vector<CameraDevice> List() = 0;
    /// A stopped texture for `device`, asking for `width` x `height` pixels: the device picks the
    /// nearest size it offers. Never null; a device that is gone fails at Play().
    virtual std::unique_ptr<CameraTexture> MakeTexture(const CameraDevice& device, int width, int height) = 0;
};

}  // namespace st
