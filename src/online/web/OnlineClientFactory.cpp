/*
 * Builds the browser's client from a server URL, or returns null when the URL does not parse.
 */
#include "online/OnlineClientFactory.h"

#include "online/web/BrowserOnlineClient.h"

namespace st {

std::unique_ptr<OnlineClient> MakeOnlineClient(MainThreadQueue& mainThread, std::string_view serverUrl) {
    auto server = ParseServerUrl(serverUrl);
    if (!server) return nullptr;
    return std::make_unique<BrowserOnlineClient>(mainThread, std::move(*server));
}

}  // namespace st
