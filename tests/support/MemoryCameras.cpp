/*
 * Hands out textures whose state lives in a Made record shared with the owner's list. Pushed
 * frames go to the newest record and wait there until its texture polls while playing. A texture
 * also refers back to its MemoryCameras, which must still exist when Play() reads the list.
 */
#include "support/MemoryCameras.h"

#include <cstddef>
#include <utility>

namespace st {

class MemoryCameraTexture final : public CameraTexture {
public:
    MemoryCameraTexture(const MemoryCameras& owner, std::shared_ptr<MemoryCameras::Made> made)
        : owner_(owner), made_(std::move(made)) {}
    ~MemoryCameraTexture() override {
        Stop();
        made_->destroyed = true;
    }
    void Play() override {
        if (made_->playing) return;
        made_->othersPlaying = 0;
        // This texture's own record is in the list too, but is not yet marked playing, so it isn't
        // counted.
        for (const auto& other : owner_.made_) made_->othersPlaying += other->playing ? 1 : 0;
        made_->playing = true;
        ++made_->plays;
    }
    void Stop() override { made_->playing = false; }
    bool IsPlaying() const override { return made_->playing; }
    bool Poll(CameraFrame& frame) override {
        // A stopped camera delivers nothing, as a real one does.
        if (!made_->playing || made_->pending.empty()) return false;
        // Only the newest frame is delivered: after three pushes, one Poll() gives the third and
        // the next gives false.
        frame = std::move(made_->pending.back());
        made_->pending.clear();
        return true;
    }

private:
    const MemoryCameras& owner_;
    std::shared_ptr<MemoryCameras::Made> made_;
};

MemoryCameras& MemoryCameras::Add(std::string name, bool frontFacing) {
    // Built before the next line moves name away.
    std::string id = "memory:" + name;
    devices_.push_back({std::move(name), std::move(id), frontFacing});
    return *this;
}

void MemoryCameras::Push(int width, int height, int rotationDegrees, bool mirrored) {
    CameraFrame f{width, height, rotationDegrees, mirrored, {}};
    f.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 200);
    Push(std::move(f));
}

void MemoryCameras::Push(CameraFrame frame) {
    // Before the first MakeTexture() there is no record, and the frame is dropped.
    if (!made_.empty()) made_.back()->pending.push_back(std::move(frame));
}

std::unique_ptr<CameraTexture> MemoryCameras::MakeTexture(const CameraDevice& device, int width, int height) {
    auto made = std::make_shared<Made>();
    made->device = device.name;
    made->requestedWidth = width;
    made->requestedHeight = height;
    made_.push_back(made);
    return std::make_unique<MemoryCameraTexture>(*this, std::move(made));
}

}  // namespace st
