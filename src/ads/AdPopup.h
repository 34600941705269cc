#pragma once
// The cross-promotion popup. getAdJson fetches a small JSON document (endpointBase +
// "android.json") and, when it says the promotion is active, runs loadAd, which fetches the
// picture, puts it into `img` and shows `container`. Nothing here starts getAdJson: the scene
// does, or no one. Requests go through the runtime's HTTP client with the limits below; a failed
// request, a broken document or a picture that cannot be shown leave the popup hidden.
#include <string>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/HttpClient.h"
#include "runtime/Routine.h"
#include "ui/UiElements.h"

namespace st {

class AdPopup : public ComponentT<AdPopup> {
public:
    static constexpr const char* kDocumentName = "android.json";

    // Set in the scene.
    Ref<Image> img;
    Ref<GameObject> container;
    // From the document; opened by the download action.
    std::string redirectUrl;
    // Set in the scene: where the document lies, ending in "/ad/".
    std::string endpointBase;
    // Set in the scene: the UiTextures picture that img shows once loaded.
    std::string pictureName = "AdPopupPicture";
    HttpLimits documentLimits{std::chrono::seconds(5), std::chrono::seconds(10), 64u << 10};
    HttpLimits pictureLimits{std::chrono::seconds(5), std::chrono::seconds(20), 8u << 20};

    void Start() override;

    Routine getAdJson();
    Routine loadAd(std::string imageUrl, std::string text);

    void ClosePopup();
    void TapPopup() {}
    void TapDownload() { OpenAd(); }
    /// Opens redirectUrl when it is an http or https address, then hides the popup.
    void OpenAd();

private:
    int loadsEnded_ = 0;  // how many loadAd runs have ended, for getAdJson to wait on
};

}  // namespace st
