#pragma once
// Asynchronous HTTP GET of bytes. Each request carries its own limits; its result is handed to
// the main thread (the runtime's MainThreadQueue) and `done` runs there exactly once, unless the
// client is destroyed first, in which case it never runs.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace st {

struct HttpLimits {
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{15000};
    std::size_t maxBodyBytes = 1u << 20;
};

struct HttpRequest {
    std::string url;  // http:// or https:// only; other schemes fail without a connection
    HttpLimits limits;
};

struct HttpResult {
    bool ok = false;    // the transfer completed with a 2xx status
    long status = 0;    // the last response's status; 0 when none arrived
    std::string body;   // empty unless ok
    std::string error;  // why not ok; never holds the address's credentials or query
};

class HttpClient {
public:
    using Callback = std::function<void(HttpResult)>;
    virtual ~HttpClient() = default;
    /// Any thread may call it; `done` runs on the main thread.
    virtual void Get(HttpRequest request, Callback done) = 0;
};

}  // namespace st
