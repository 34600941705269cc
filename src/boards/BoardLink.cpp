/*
 * Reports the build's version and platform, and makes a new HTTP client for each caller that asks.
 */
#include "boards/BoardLink.h"

#include "runtime/Runtime.h"
#include "runtime/World.h"

namespace st {

const char* BoardLink::BuildVersion() { return ST_VERSION; }

const char* BoardLink::BuildPlatform() {
#ifdef __EMSCRIPTEN__
    return "browser";
#else
    return "desktop";
#endif
}

std::unique_ptr<BoardClient> BoardLink::Client() const {
    HttpClient* http = world().runtime().http();
    // An empty server address gives no client either, so callers must check for null.
    if (!http || server.empty()) return nullptr;
    return std::make_unique<BoardClient>(*http, server);
}

}  // namespace st
