/*
 * Runs the promotion as two routines, one for the document and one for the picture, each looking
 * once a frame at a reply slot that the HTTP callback fills. A failure at any stage is logged and
 * ends the routine before the container is shown. The document routine waits for the picture
 * routine through the loadsEnded_ counter, and the buttons act on the address that the document
 * left in redirectUrl.
 */
#include "ads/AdPopup.h"

#include <memory>
#include <optional>

#include "ads/PromoDocument.h"
#include "ads/PromoPicture.h"
#include "runtime/Debug.h"
#include "runtime/LogText.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "ui/UiTextures.h"

namespace st {

namespace {

using Reply = std::shared_ptr<std::optional<HttpResult>>;

// The reply lands in a slot of its own: it may come after the popup is gone.
Reply Fetch(Runtime& runtime, const std::string& url, const HttpLimits& limits) {
    auto reply = std::make_shared<std::optional<HttpResult>>();
    HttpClient* http = runtime.http();
    if (!http) {
        // The slot is filled at once, so a caller's wait loop ends instead of running for ever.
        HttpResult none;
        none.error = "no HTTP client";
        *reply = std::move(none);
        return reply;
    }
    http->Get({url, limits}, [reply](HttpResult r) { *reply = std::move(r); });
    return reply;
}

bool IsWebAddress(const std::string& url) { return url.starts_with("https://") || url.starts_with("http://"); }

}  // namespace

void AdPopup::Start() {
    if (container) container->SetActive(false);
}

Routine AdPopup::getAdJson() {
    const Reply reply = Fetch(world().runtime(), endpointBase + kDocumentName, documentLimits);
    while (!reply->has_value()) co_await NextFrame{};
    const HttpResult& result = **reply;
    if (!result.ok) {
        Debug::Log("ERROR: " + LogText(result.error));
        co_return;
    }
    Debug::Log(LogText(result.body));
    std::string problem;
    const std::optional<PromoDocument> doc = ReadPromoDocument(result.body, problem);
    if (!doc) {
        Debug::Log("ERROR: " + problem);
        co_return;
    }
    // Stored before the active check, so an inactive document also replaces the address.
    redirectUrl = doc->redirect;
    Debug::Log("got result:" + std::string(doc->active ? "True" : "False") + " " + LogText(doc->image) + " " +
               LogText(doc->text) + " " + LogText(redirectUrl));
    if (!doc->active) {
        Debug::Log("is not active");
        co_return;
    }
    Debug::Log("is active");
    Debug::Log("start coroutine");
    // Read before the routine starts, so an early end is not missed: with 0 noted here, a load
    // that ends makes it 1 and the wait stops.
    const int ended = loadsEnded_;
    StartRoutine(loadAd(doc->image, doc->text));
    while (loadsEnded_ == ended) co_await NextFrame{};
}

// Each way out must raise loadsEnded_, or getAdJson would wait without end.
Routine AdPopup::loadAd(std::string imageUrl, std::string /*text*/) {
    Debug::Log("call load ad");
    const Reply reply = Fetch(world().runtime(), imageUrl, pictureLimits);
    while (!reply->has_value()) co_await NextFrame{};
    const HttpResult& result = **reply;
    if (!result.ok) {
        Debug::Log("ERROR: " + LogText(result.error));
        ++loadsEnded_;
        co_return;
    }
    Debug::Log("ad loaded");
    PromoPicture picture;
    std::string problem;
    if (!DecodePromoPicture(result.body, picture, problem)) {
        Debug::Log("The promotion stays hidden: " + problem);
        ++loadsEnded_;
        co_return;
    }
    if (img) {
        // The casts keep the fraction: 300 by 200 gives 1.5.
        const float aspect = static_cast<float>(picture.width) / static_cast<float>(picture.height);
        UiTextures::Set(pictureName, picture.width, picture.height, std::move(picture.rgba));
        img->sprite = pictureName;
        // The whole picture is shown: a fitter on the image keeps its proportions.
        if (auto* fit = img->gameObject().GetComponent<AspectRatioFitter>()) fit->aspectRatio = aspect;
    }
    Debug::Log("set true");
    // Comes after the picture is in place, so the popup does not appear without it.
    if (container) container->SetActive(true);
    ++loadsEnded_;
}

void AdPopup::ClosePopup() { gameObject().SetActive(false); }

// The popup closes whether or not the address was opened.
void AdPopup::OpenAd() {
    if (IsWebAddress(redirectUrl))
        world().runtime().OpenUrl(redirectUrl);
    else
        Debug::Log("The promotion's address is not http or https; not opened");
    gameObject().SetActive(false);
}

}  // namespace st
