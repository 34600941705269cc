#pragma once
// The device's cameras on Linux V4L2: every /dev/video<N> node that captures video by
// streaming in YUYV or motion JPEG, in the order of N. A camera is back-facing unless its
// orientation control says front; its picture turns by its sensor-rotation control. A playing
// texture streams from mmap buffers on a worker thread, converting to RGBA there; Stop() and
// the texture's end stop the stream and release every buffer and the device. Made only when
// the player asks for the camera: listing opens the nodes to ask what they are.
#include <filesystem>
#include <memory>
#include <vector>

#include "runtime/DeviceCameras.h"

namespace st {

class V4l2Cameras final : public DeviceCameras {
public:
    /// Looks for the nodes in `dir` (tests give a directory of their own).
    explicit V4l2Cameras(std::filesystem::path dir = "/dev");

    std::vector<CameraDevice> List() override;
    std::unique_ptr<CameraTexture> MakeTexture(const CameraDevice& device, int width, int height) override;

private:
    std::filesystem::path dir_;
};

}  // namespace st
