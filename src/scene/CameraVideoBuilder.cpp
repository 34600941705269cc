#include "scene/CameraVideoBuilder.h"

#include "camera/CameraVideo.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"

namespace st {

CameraVideo* BuildCameraVideo(World& world) {
    if (!world.runtime().cameras()) return nullptr;
    GameObject& root = world.CreateObject(kBackgroundCanvas);
    root.AddComponent<Canvas>().constantPixelSize = true;  // the picture is sized in screen pixels
    // Before the fitter, so that each frame the fitter works on the size just written.
    auto& video = root.AddComponent<CameraVideo>();
    GameObject& background = world.CreateObject("Background", &root);
    background.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {}, {0, 0});
    auto& image = background.AddComponent<RawImage>();
    image.color = {1, 1, 1, 0};  // nothing over the sky until a camera plays
    // The picture's height fills the screen's, whichever way the sensor lies, and its width
    // follows: too wide a picture is cut at the sides rather than squeezed.
    auto& fit = background.AddComponent<AspectRatioFitter>();
    fit.aspectMode = AspectRatioFitter::Mode::HeightControlsWidth;
    video.Background = image;
    video.Fit = fit;
    return &video;
}

}  // namespace st
