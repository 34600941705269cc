/*
 * Finds out whether a V4L2 node is a usable camera and streams RGBA pictures from it. Both Probe
 * and Open pick a mode through Nearest, so a node listed as a camera passed the same format search
 * that opening it runs. Open negotiates the format, maps and queues the driver's buffers, then
 * starts the stream; Grab takes one filled buffer at a time, converts it and queues it again. The
 * descriptor is non-blocking, so waiting happens in Grab's poll. A failure in Open is undone by
 * the destructor, which copes with a half-built object.
 */
#include "platform/V4l2Capture.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/CameraPixels.h"
#include "runtime/Debug.h"
#include "runtime/LogText.h"

namespace st {

namespace {

// A request, not a promise: the driver may grant another number, so Open loops over the count it
// writes back.
constexpr int kBuffers = 4;
// The longest Grab waits in poll before it returns Nothing and gives its caller a turn.
constexpr int kWaitMs = 100;

// Repeats a call that a signal cut short, so a -1 from here is a real failure with errno still
// saying which.
int Ioctl(int fd, unsigned long request, void* arg) {
    int r = 0;
    do r = ioctl(fd, request, arg);
    while (r == -1 && errno == EINTR);
    return r;
}

// Grab treats whatever is not YUYV as motion JPEG, so a format added here needs a branch there
// too.
bool Converts(std::uint32_t fourcc) { return fourcc == V4L2_PIX_FMT_YUYV || fourcc == V4L2_PIX_FMT_MJPEG; }

// Empty when the read fails, for instance because the driver lacks the control; that stays
// distinct from a control whose value is 0.
std::optional<int> Control(int fd, std::uint32_t id) {
    v4l2_control c{};
    c.id = id;
    if (Ioctl(fd, VIDIOC_G_CTRL, &c) != 0) return std::nullopt;
    return c.value;
}

// The node's own capabilities when it says them, else the whole device's.
std::uint32_t Capabilities(int fd, std::string& card) {
    v4l2_capability cap{};
    // Zero capabilities fail both of Probe's tests, so a node that cannot answer is no camera.
    if (Ioctl(fd, VIDIOC_QUERYCAP, &cap) != 0) return 0;
    // The field has a fixed size; strnlen keeps the copy inside it even when no terminator is
    // found.
    card.assign(reinterpret_cast<const char*>(cap.card),
                strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card));
    return (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
}

struct Mode {
    std::uint32_t fourcc = 0;
    std::uint32_t width = 0, height = 0;
};

// The offered mode nearest the request, YUYV before motion JPEG at the same distance (a JPEG
// without its tables would not decode). With no size list, the request itself, for S_FMT to fix.
std::optional<Mode> Nearest(int fd, std::uint32_t width, std::uint32_t height) {
    std::optional<Mode> best;
    long bestCost = std::numeric_limits<long>::max();
    auto consider = [&](std::uint32_t fourcc, std::uint32_t w, std::uint32_t h) {
        // Doubling the distance leaves the odd 1 to break ties only. For 640 x 480, YUYV at that
        // size costs 0, JPEG at that size 1, and YUYV at 640 x 360 costs 240. The casts come
        // before the subtraction because unsigned values would wrap.
        const long cost = (std::labs(static_cast<long>(w) - static_cast<long>(width)) +
                           std::labs(static_cast<long>(h) - static_cast<long>(height))) *
                              2 +
                          (fourcc == V4L2_PIX_FMT_MJPEG ? 1 : 0);
        if (cost < bestCost) {
            bestCost = cost;
            best = Mode{fourcc, w, h};
        }
    };
    v4l2_fmtdesc desc{};
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // The driver refuses the first index past its list, which ends the loop; the size loop below
    // ends the same way.
    for (desc.index = 0; Ioctl(fd, VIDIOC_ENUM_FMT, &desc) == 0; ++desc.index) {
        if (!Converts(desc.pixelformat)) continue;
        v4l2_frmsizeenum size{};
        size.pixel_format = desc.pixelformat;
        bool listed = false;
        for (size.index = 0; Ioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
            listed = true;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                consider(desc.pixelformat, size.discrete.width, size.discrete.height);
                continue;
            }
            const auto& s = size.stepwise;  // continuous or stepwise: the request, within bounds
            // Clamps, then rounds down to a whole step counted from the minimum, so the result
            // cannot pass the maximum. With 650 wanted, a range of 160 to 1280 and steps of 16:
            // 490 / 16 is 30, and 160 + 480 gives 640. A step of 0 or 1 skips the division.
            auto fit = [](std::uint32_t v, std::uint32_t lo, std::uint32_t hi, std::uint32_t step) {
                v = std::min(std::max(v, lo), hi);
                return step > 1 ? lo + (v - lo) / step * step : v;
            };
            consider(desc.pixelformat, fit(width, s.min_width, s.max_width, s.step_width),
                     fit(height, s.min_height, s.max_height, s.step_height));
            // One entry describes the whole range, so there is no second index to ask for.
            break;
        }
        if (!listed) consider(desc.pixelformat, width, height);
    }
    return best;
}

}  // namespace

std::optional<CameraDevice> V4l2Capture::Probe(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string card;
    const std::uint32_t caps = Capabilities(fd, card);
    std::optional<CameraDevice> device;
    // The size given to Nearest does not matter here; only whether it finds a convertible mode at
    // all.
    if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING) && Nearest(fd, 640, 480)) {
        const auto orientation = Control(fd, V4L2_CID_CAMERA_ORIENTATION);
        device = CameraDevice{card.empty() ? path : card, path,
                              orientation && *orientation == V4L2_CAMERA_ORIENTATION_FRONT};
    }
    close(fd);
    return device;
}

std::unique_ptr<V4l2Capture> V4l2Capture::Open(const std::string& path, int width, int height) {
    std::unique_ptr<V4l2Capture> c(new V4l2Capture);
    c->path_ = path;
    // Logs errno, so steps that fail without a system call set it first. Returning early also
    // destroys the capture, which releases whatever was acquired so far.
    auto fail = [&path](const char* what) {
        Debug::Log("Camera " + LogText(path) + ": " + what + " failed: " + std::strerror(errno));
        return nullptr;
    };
    c->fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (c->fd_ < 0) return fail("open");
    const int fd = c->fd_;
    // Raising the size to at least 1 keeps a negative number from becoming a huge unsigned one.
    const auto mode =
        Nearest(fd, static_cast<std::uint32_t>(std::max(width, 1)), static_cast<std::uint32_t>(std::max(height, 1)));
    if (!mode) {
        errno = ENOTSUP;
        return fail("finding a YUYV or motion-JPEG mode");
    }
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = mode->width;
    format.fmt.pix.height = mode->height;
    format.fmt.pix.pixelformat = mode->fourcc;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    // The driver may adjust the request and writes back what it chose, so everything below reads
    // the format and no longer the mode.
    if (Ioctl(fd, VIDIOC_S_FMT, &format) != 0) return fail("setting the format");
    if (!Converts(format.fmt.pix.pixelformat)) {
        errno = ENOTSUP;
        return fail("keeping the format");
    }
    c->pixelFormat_ = format.fmt.pix.pixelformat;
    c->width_ = static_cast<int>(format.fmt.pix.width);
    c->height_ = static_cast<int>(format.fmt.pix.height);
    // YUYV takes two bytes a pixel, so a row of 640 is at least 1280 bytes even if the driver
    // reports 0. A larger reported value, with padding, is kept.
    c->stride_ = static_cast<int>(std::max(format.fmt.pix.bytesperline, format.fmt.pix.width * 2));
    // The control is the counter-clockwise turn that corrects the mounting; pictures say the clockwise one.
    if (const auto rotation = Control(fd, V4L2_CID_CAMERA_SENSOR_ROTATION))
        c->rotation_ = (360 - ((*rotation % 360) + 360) % 360) % 360;

    v4l2_requestbuffers request{};
    request.count = kBuffers;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(fd, VIDIOC_REQBUFS, &request) != 0 || request.count == 0) return fail("asking for buffers");
    for (std::uint32_t i = 0; i < request.count; ++i) {
        v4l2_buffer b{};
        b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        b.memory = V4L2_MEMORY_MMAP;
        b.index = i;
        if (Ioctl(fd, VIDIOC_QUERYBUF, &b) != 0) return fail("querying a buffer");
        void* start = mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, b.m.offset);
        if (start == MAP_FAILED) return fail("mapping a buffer");
        // Stored before queueing, so the destructor unmaps it if that fails. Its place in the
        // vector equals the driver's index, which Grab uses to find it.
        c->buffers_.push_back({start, b.length});
        if (Ioctl(fd, VIDIOC_QBUF, &b) != 0) return fail("queueing a buffer");
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(fd, VIDIOC_STREAMON, &type) != 0) return fail("starting the stream");
    // Set only once the stream runs, so the destructor does not stop one that never started.
    c->streaming_ = true;
    return c;
}

V4l2Capture::~V4l2Capture() {
    if (streaming_) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        Ioctl(fd_, VIDIOC_STREAMOFF, &type);
    }
    // Unmapped before the request for zero buffers below, which a driver may refuse while mappings
    // remain.
    for (const Buffer& b : buffers_) munmap(b.start, b.length);
    if (fd_ >= 0) {
        // Gives the buffers back to the driver before the node closes.
        v4l2_requestbuffers none{};
        none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        none.memory = V4L2_MEMORY_MMAP;
        Ioctl(fd_, VIDIOC_REQBUFS, &none);
        close(fd_);
    }
}

CameraStream::Grabbed V4l2Capture::Grab(CameraFrame& frame) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, kWaitMs);
    // A timeout or a signal is no fault of the stream; the caller may simply ask again.
    if (ready == 0 || (ready < 0 && errno == EINTR)) return CameraStream::Grabbed::Nothing;
    if (ready < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
        Debug::Log("Camera " + LogText(path_) + ": the stream ended");
        return CameraStream::Grabbed::Ended;
    }
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(fd_, VIDIOC_DQBUF, &b) != 0) {
        // The descriptor does not block, so even after poll there may be no buffer to take.
        if (errno == EAGAIN) return CameraStream::Grabbed::Nothing;
        Debug::Log("Camera " + LogText(path_) + ": taking a buffer failed: " + std::strerror(errno));
        return CameraStream::Grabbed::Ended;
    }
    bool converted = false;
    // A bad index or a buffer marked as damaged skips conversion but not the queueing below.
    if (b.index < buffers_.size() && !(b.flags & V4L2_BUF_FLAG_ERROR)) {
        const auto* data = static_cast<const std::uint8_t*>(buffers_[b.index].start);
        // The driver's byte count is capped at the mapped length, so the converters are not told
        // of bytes beyond the mapping.
        const std::size_t bytes = std::min<std::size_t>(b.bytesused, buffers_[b.index].length);
        if (pixelFormat_ == V4L2_PIX_FMT_YUYV) {
            converted = YuyvToRgba(data, bytes, width_, height_, stride_, frame.rgba);
            frame.width = width_;
            frame.height = height_;
        } else {
            converted = MjpegToRgba(data, bytes, frame.width, frame.height, frame.rgba);
        }
    }
    // Queued only after converting, since the driver may then overwrite the memory. Damaged frames
    // go back too, or the driver would run out of buffers.
    if (Ioctl(fd_, VIDIOC_QBUF, &b) != 0) {
        Debug::Log("Camera " + LogText(path_) + ": giving a buffer back failed: " + std::strerror(errno));
        return CameraStream::Grabbed::Ended;
    }
    if (!converted) return CameraStream::Grabbed::Nothing;  // a damaged frame: wait for the next
    // Open turned the control's value round: 90 became 270, -90 became 90, and 0 stayed 0 through
    // the outer modulo.
    frame.rotationDegrees = rotation_;
    frame.verticallyMirrored = false;  // rows come top first
    return CameraStream::Grabbed::Picture;
}

}  // namespace st
