#pragma once
// The HTTP client in a browser: the page's fetch, http and https only, without cookies or
// credentials, the request's total timeout (the browser has no separate one for connecting) and
// a body cap that aborts the read once passed. Results reach the main thread through the queue.
#include <memory>

#include "runtime/HttpClient.h"
#include "runtime/MainThreadQueue.h"

namespace st {

class FetchHttpClient final : public HttpClient {
public:
    /// `mainThread` receives the results and must outlive the client.
    explicit FetchHttpClient(MainThreadQueue& mainThread);
    /// Aborts the requests under way; their callbacks never run.
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    void Get(HttpRequest request, Callback done) override;
    void Send(HttpRequest request, Callback done) override;

    // Opaque: a request under way and the client's state, for the page's answer to find.
    struct Pending;
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace st
