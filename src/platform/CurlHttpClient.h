#pragma once
// The HTTP client on libcurl: one worker thread runs every transfer, with certificate and host
// checks on, http and https only (redirects too, at most a few), the request's timeouts and a
// body cap that aborts the transfer once passed. Results reach the main thread through the queue.
#include <memory>

#include "runtime/HttpClient.h"
#include "runtime/MainThreadQueue.h"

namespace st {

class CurlHttpClient final : public HttpClient {
public:
    static constexpr long kMaxRedirects = 3;

    /// `mainThread` receives the results and must outlive the client.
    explicit CurlHttpClient(MainThreadQueue& mainThread);
    /// Aborts the transfers under way; their callbacks never run.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Get(HttpRequest request, Callback done) override;
    void Send(HttpRequest request, Callback done) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace st
