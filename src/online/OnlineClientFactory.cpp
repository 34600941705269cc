/*
 * Parses the address before building the client, so LwsOnlineClient is constructed only with a
 * server that was understood.
 */
#include "online/OnlineClientFactory.h"

#include "online/LwsOnlineClient.h"

namespace st {

std::unique_ptr<OnlineClient> MakeOnlineClient(MainThreadQueue& mainThread, std::string_view serverUrl) {
    auto server = ParseServerUrl(serverUrl);
    if (!server) return nullptr;
    return std::make_unique<LwsOnlineClient>(mainThread, std::move(*server));
}

}  // namespace st
