#pragma once
// One V4L2 video node: what it is (Probe), and a capture stream from it (Open, Grab). The
// stream uses mmap buffers; its end stops streaming, unmaps them and closes the node.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/CameraStream.h"
#include "runtime/DeviceCameras.h"

namespace st {

class V4l2Capture {
public:
    /// The camera at `path`, or none when it is no streaming video capture node with a format
    /// this back end converts (YUYV, motion JPEG) or cannot be opened.
    static std::optional<CameraDevice> Probe(const std::string& path);
    /// Streaming, at the offered size nearest `width` x `height`; nullptr (and logged) when a
    /// step fails.
    static std::unique_ptr<V4l2Capture> Open(const std::string& path, int width, int height);
    ~V4l2Capture();
    V4l2Capture(const V4l2Capture&) = delete;
    V4l2Capture& operator=(const V4l2Capture&) = delete;

    /// Waits a tenth of a second at most for the next picture; for CameraStream.
    CameraStream::Grabbed Grab(CameraFrame& frame);

private:
    struct Buffer {
        void* start = nullptr;
        std::size_t length = 0;
    };
    V4l2Capture() = default;

    std::string path_;
    int fd_ = -1;
    std::vector<Buffer> buffers_;
    bool streaming_ = false;
    unsigned pixelFormat_ = 0;
    int width_ = 0, height_ = 0, stride_ = 0, rotation_ = 0;
};

}  // namespace st
