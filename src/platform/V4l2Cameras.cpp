/*
 * List scans a directory for numbered video nodes and keeps those that can be probed; MakeTexture
 * only remembers the chosen device and size. Play opens the capture and starts a stream that grabs
 * from it, Poll takes frames from that stream, and Stop or destruction releases both.
 */
#include "platform/V4l2Cameras.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/CameraStream.h"
#include "platform/V4l2Capture.h"

namespace st {

namespace {

// N of a node named "video<N>", or none.
std::optional<int> NodeNumber(const std::string& name) {
    constexpr std::string_view prefix = "video";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    int n = 0;
    const char* end = name.data() + name.size();
    const auto [ptr, ec] = std::from_chars(name.data() + prefix.size(), end, n);
    // The number must fill the rest of the name: "video10" gives 10, while "video1a" is refused.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return n;
}

class V4l2Texture final : public CameraTexture {
public:
    V4l2Texture(std::string path, int width, int height) : path_(std::move(path)), width_(width), height_(height) {}
    ~V4l2Texture() override { Stop(); }

    void Play() override {
        if (playing_) return;
        // Set even when opening fails: Poll then returns false, and Play tries again only after a
        // Stop.
        playing_ = true;
        // The capture outlives its stream: the stream's end joins the worker that grabs from it.
        capture_ = V4l2Capture::Open(path_, width_, height_);
        if (capture_)
            stream_ = std::make_unique<CameraStream>(
                [capture = capture_.get()](CameraFrame& frame) { return capture->Grab(frame); });
    }
    void Stop() override {
        // Goes before the capture, because the stream's callback holds a bare pointer to it.
        stream_.reset();
        capture_.reset();
        playing_ = false;
    }
    bool IsPlaying() const override { return playing_; }
    bool Poll(CameraFrame& frame) override { return stream_ && stream_->Take(frame); }

private:
    std::string path_;
    int width_, height_;
    bool playing_ = false;
    std::unique_ptr<V4l2Capture> capture_;
    std::unique_ptr<CameraStream> stream_;
};

}  // namespace

V4l2Cameras::V4l2Cameras(std::filesystem::path dir) : dir_(std::move(dir)) {}

std::vector<CameraDevice> V4l2Cameras::List() {
    std::vector<std::pair<int, std::string>> nodes;
    std::error_code ec;
    // With the error code passed in, a directory that cannot be opened gives an empty list instead
    // of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
        if (const auto n = NodeNumber(entry.path().filename().string())) nodes.emplace_back(*n, entry.path().string());
    // Sorting by number puts video2 before video10, which sorting by path would not.
    std::sort(nodes.begin(), nodes.end());
    std::vector<CameraDevice> devices;
    for (const auto& [n, path] : nodes)
        if (auto device = V4l2Capture::Probe(path)) devices.push_back(std::move(*device));
    return devices;
}

std::unique_ptr<CameraTexture> V4l2Cameras::MakeTexture(const CameraDevice& device, int width, int height) {
    return std::make_unique<V4l2Texture>(device.id, width, height);
}

}  // namespace st
