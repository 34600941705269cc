#pragma once
// Cameras for tests: the devices a test describes, and textures whose pictures it pushes. Every
// texture made is recorded with its request and its play state, which stay readable after the
// texture itself is gone.
#include <memory>
#include <string>
#include <vector>

#include "runtime/DeviceCameras.h"

namespace st {

class MemoryCameras final : public DeviceCameras {
public:
    /// What became of one MakeTexture() call.
    struct Made {
        std::string device;
        int requestedWidth = 0, requestedHeight = 0;
        bool playing = false;
        int plays = 0;                     // Play() calls that started it
        int othersPlaying = 0;             // other textures playing when it last started (a device is single-use)
        bool destroyed = false;            // the texture went
        std::vector<CameraFrame> pending;  // pushed, not yet polled
    };

    MemoryCameras& Add(std::string name, bool frontFacing = false);
    /// A picture of `width` x `height` in one colour for the last texture made (the one in use).
    void Push(int width, int height, int rotationDegrees = 0, bool mirrored = false);
    void Push(CameraFrame frame);

    const std::vector<std::shared_ptr<Made>>& Textures() const { return made_; }

    std::vector<CameraDevice> List() override { return devices_; }
    std::unique_ptr<CameraTexture> MakeTexture(const CameraDevice& device, int width, int height) override;

private:
    std::vector<CameraDevice> devices_;
    std::vector<std::shared_ptr<Made>> made_;
    friend class MemoryCameraTexture;
};

}  // namespace st
