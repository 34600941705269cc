#pragma once
// Asynchronous HTTP requests of bytes (GET, or any method with headers and a body). Each request
// carries its own limits; its result is handed to the main thread (the runtime's MainThreadQueue)
// and `done` runs there exactly once, unless the client is destroyed first, in which case it never runs.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace st {

struct HttpLimits {
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{15000};
    std::size_t maxBodyBytes = 1u << 20;
};

struct HttpRequest {
    std::string url;  // http:// or https:// only; other schemes fail without a connection
    HttpLimits limits;
    std::string method = "GET";
    std::vector<std::pair<std::string, std::string>> headers{};
    std::string body{};  // sent as is with any method but GET
};

struct HttpResult {
    bool ok = false;      // the transfer completed with a 2xx status
    long status = 0;      // the last response's status; 0 when none arrived
    std::string body;     // empty unless ok
    std::string error;    // why not ok; never holds the address's credentials or query
    std::string refusal;  // the body of a non-2xx answer (a server's reason), within the same cap
};

class HttpClient {
public:
    using Callback = std::function<void(HttpResult)>;
    virtual ~HttpClient() = default;
    /// Any thread may call it; `done` runs on the main thread.
    virtual void Get(HttpRequest request, Callback done) = 0;
    /// The same with the request's method, headers and body.
    virtual void Send(HttpRequest request, Callback done) = 0;
};

}  // namespace st
