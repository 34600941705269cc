#include "camera/CameraVideo.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "runtime/Debug.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"
#include "ui/UiTextures.h"

namespace st {

CameraVideo::~CameraVideo() { Release(); }

void CameraVideo::Start() {
    DeviceCameras* cameras = world().runtime().cameras();
    const std::vector<CameraDevice> devices = cameras ? cameras->List() : std::vector<CameraDevice>{};
    if (devices.empty()) {
        Debug::Log("No camera detected");
        _cameraAvailable = false;
        return;
    }
    const Vec2 screen = world().ScreenSize();
    for (const CameraDevice& device : devices) {
        if (device.frontFacing) continue;
        // Replacing drops the earlier texture unstarted: the last back camera is the one used.
        _backCamera = cameras->MakeTexture(device, static_cast<int>(screen.y), static_cast<int>(screen.x));
    }
    if (!_backCamera) {
        Debug::Log("No back camera found");
        _cameraAvailable = false;
        return;
    }
    _backCamera->Play();
    // Clear until the first picture comes, and never a picture left by an earlier scene's camera.
    UiTextures::Set(kPicture, 1, 1, {0, 0, 0, 0});
    if (RawImage* background = Background.Get()) {
        background->texture = kPicture;
        background->color = {1, 1, 1, 1};  // the picture as the camera sees it
    }
    _cameraAvailable = true;
}

void CameraVideo::Update() {
    if (!_cameraAvailable) return;
    if (_backCamera->Poll(_picture))
        UiTextures::Set(kPicture, _picture.width, _picture.height, std::exchange(_picture.rgba, {}));
    RawImage* background = Background.Get();
    if (!background) return;
    Transform& t = background->transform();
    t.SetLocalScale(_picture.verticallyMirrored ? Vec3{1, -1, 1} : Vec3{1, 1, 1});
    const auto angle = static_cast<float>(_picture.rotationDegrees);
    t.SetLocalRotation(Quat::Euler(0, 0, -angle));
    // Before its first picture a camera has no size, and no aspect ratio to fit.
    if (_picture.width <= 0 || _picture.height <= 0) return;
    const float ratio = static_cast<float>(_picture.width) / static_cast<float>(_picture.height);
    if (AspectRatioFitter* fit = Fit.Get()) fit->aspectRatio = ratio;
    const float h = world().ScreenSize().y;
    const float theta = -angle * std::numbers::pi_v<float> / 180.0f;
    const float x = h / ratio, y = h;
    if (auto* rect = background->gameObject().GetComponent<RectTransform>())
        rect->sizeDelta = {std::abs(x * std::cos(theta) - y * std::sin(theta)),
                           std::abs(x * std::sin(theta) + y * std::cos(theta))};
}

void CameraVideo::OnDestroy() { Release(); }

void CameraVideo::Release() {
    if (!_backCamera) return;
    _backCamera->Stop();
    _backCamera.reset();
    _cameraAvailable = false;
    UiTextures::Remove(kPicture);
    if (RawImage* background = Background.Get()) background->color.a = 0;  // not the plain colour instead
}

}  // namespace st
