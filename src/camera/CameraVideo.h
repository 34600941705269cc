#pragma once
// The back camera's live picture on a raw image. At start it takes the last back-facing camera
// the device lists (asking for the screen's height by its width, as sensors lie landscape),
// starts it and shows its picture on Background, untinted and clear until the first picture
// comes; every frame it turns, mirrors and sizes
// Background so that the picture stands upright at the screen's height, and sets Fit's aspect
// ratio to the picture's. Without a back camera it logs why and does nothing. The camera stops
// when the component goes (a scene reload too).
#include <memory>

#include "runtime/Component.h"
#include "runtime/DeviceCameras.h"
#include "runtime/Ref.h"

namespace st {

class RawImage;
class AspectRatioFitter;

class CameraVideo : public ComponentT<CameraVideo> {
public:
    /// The UiTextures picture that Background shows while a camera plays.
    static constexpr const char* kPicture = "CameraVideo";

    Ref<RawImage> Background;
    Ref<AspectRatioFitter> Fit;

    CameraVideo() = default;
    /// A copy has the scene's values but no camera of its own until it starts.
    CameraVideo(const CameraVideo& o) : ComponentT(o), Background(o.Background), Fit(o.Fit) {}
    ~CameraVideo() override;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool CameraAvailable() const { return _cameraAvailable; }

private:
    void Release();

    bool _cameraAvailable = false;
    std::unique_ptr<CameraTexture> _backCamera;
    CameraFrame _picture;  // the newest polled; its pixels go on to UiTextures
};

}  // namespace st
