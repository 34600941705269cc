#pragma once
// The online client of this build: libwebsockets on the desktop, the browser's WebSocket in the page.
#include <memory>
#include <string_view>

#include "online/OnlineClient.h"
#include "runtime/MainThreadQueue.h"

namespace st {

/// None when `serverUrl` is not an http://HOST:PORT address.
std::unique_ptr<OnlineClient> MakeOnlineClient(MainThreadQueue& mainThread, std::string_view serverUrl);

}  // namespace st
