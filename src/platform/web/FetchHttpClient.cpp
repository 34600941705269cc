/*
 * Sends HTTP requests through the browser's fetch and hands each answer to its callback on the
 * main-thread queue. Send makes a Pending whose address identifies the request on the JavaScript
 * side, and st_fetch_done takes it back with the outcome. Deliver then posts the callback instead
 * of calling it directly. A client may be destroyed with requests still open: they are cut loose
 * and aborted, and their answers dropped.
 */
#include "platform/web/FetchHttpClient.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <set>
#include <string_view>

namespace st {
// Made by Send, then owned by the running fetch, and freed when st_fetch_done takes it back. It
// must outlive the client, because an aborted request still reports here.
struct FetchHttpClient::Pending {
    Impl* client = nullptr;  // null once the client has gone: the answer is then dropped
    std::size_t maxBody = 0;
    Callback done;
};
}  // namespace st

// The body and error text are freed by the script as soon as this returns, so whatever is kept
// must be copied. Either may be null.
extern "C" EMSCRIPTEN_KEEPALIVE void st_fetch_done(st::FetchHttpClient::Pending* pending, int outcome, int status,
                                                   const char* body, int size, const char* error);

// outcome: 1 a 2xx answer read whole, 0 another status, -1 a failure (`error` says which), -2 over the cap.
// clang-format off
// `headers` is "name\nvalue\n" for each header; `body` is sent with any method but GET.
EM_JS(void, st_fetch_start, (void* pending, const char* url, int timeoutMs, double maxBytes, const char* method,
                             const char* headers, const char* body, int bodySize), {
    const controller = new AbortController();
    let timedOut = false;
    const timer = setTimeout(() => { timedOut = true; controller.abort(); }, timeoutMs);
    (Module.stFetch = Module.stFetch || new Map()).set(pending, controller);
    const finish = (outcome, status, bytes, error) => {
        clearTimeout(timer);
        Module.stFetch.delete(pending);
        const size = bytes ? bytes.length : 0;
        const body = size ? _malloc(size) : 0;
        if (size) HEAPU8.set(bytes, body);
        const length = error ? lengthBytesUTF8(error) + 1 : 0;
        const text = length ? _malloc(length) : 0;
        if (text) stringToUTF8(error, text, length);
        _st_fetch_done(pending, outcome, status, body, size, text);
        if (body) _free(body);
        if (text) _free(text);
    };
    (async () => {
        let status = 0;
        try {
            // The C strings belong to the caller of Send and may be gone once it returns. They are
            // all read before the first await gives up control, and slice copies the body out of
            // the heap.
            const verb = UTF8ToString(method);
            const lines = UTF8ToString(headers).split("\n");
            const sent = new Headers();
            // "A\n1\nB\n2\n" splits into five parts, the last one empty. Pairs start at 0 and 2,
            // and at 4 the test 5 < 5 ends the loop. Without headers the single empty part adds
            // nothing.
            for (let i = 0; i + 1 < lines.length; i += 2) sent.append(lines[i], lines[i + 1]);
            const init = {method: verb, headers: sent, credentials: "omit", redirect: "follow", signal: controller.signal};
            if (verb !== "GET") init.body = HEAPU8.slice(body, body + bodySize);
            const response = await fetch(UTF8ToString(url), init);
            // Kept outside the try block, so a failure while reading the body still reports the
            // status; before any response it is 0.
            status = response.status;
            if (!response.body) return finish(response.ok ? 1 : 0, status, null, null);  // 204 and the like
            const reader = response.body.getReader();
            const parts = [];
            let total = 0;
            for (;;) {
                const {done, value} = await reader.read();
                if (done) break;
                total += value.length;
                // Checked chunk by chunk as the body arrives, so the chunk that passes the cap is
                // not kept and the download stops there. A body of exactly maxBytes is accepted.
                if (total > maxBytes) {
                    controller.abort();
                    return finish(-2, status, null, null);
                }
                parts.push(value);
            }
            const bytes = new Uint8Array(total);
            let at = 0;
            for (const part of parts) {
                bytes.set(part, at);
                at += part.length;
            }
            // The body of a refused request is passed on as well; st_fetch_done puts it in the
            // refusal.
            finish(response.ok ? 1 : 0, status, bytes, null);
        } catch (e) {
            // The browser's words name no address; an abort by the client is told apart.
            finish(-1, status, null, timedOut ? "the request timed out" : (e && e.name === "AbortError")
                ? "the request was aborted" : ("the request failed: " + (e && e.message ? e.message : e)));
        }
    })();
});
// clang-format on

// clang-format off
EM_JS(void, st_fetch_abort, (void* pending), {
    const controller = Module.stFetch && Module.stFetch.get(pending);
    if (controller) controller.abort();
});
// clang-format on

namespace st {

namespace {
bool HasScheme(std::string_view url, std::string_view scheme) {
    return url.size() > scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char s, char u) {
               return s == (u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u);
           });
}
}  // namespace

// Holds the requests still open, so the destructor can reach them, and a token whose lifetime
// shows whether the client still exists.
struct FetchHttpClient::Impl {
    MainThreadQueue& mainThread;
    std::set<Pending*> pending;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // The posted task holds the token weakly: if the client ends between the post and the run, the
    // token has expired and the callback is not called.
    void Deliver(Callback done, HttpResult result) {
        mainThread.Post([alive = std::weak_ptr<bool>(alive), done = std::move(done), r = std::move(result)]() mutable {
            if (!alive.expired()) done(std::move(r));
        });
    }
};

FetchHttpClient::FetchHttpClient(MainThreadQueue& mainThread) : impl_(new Impl{mainThread, {}}) {}

FetchHttpClient::~FetchHttpClient() {
    // Each abort answers later, from the page's event loop, and frees its request then.
    for (Pending* p : impl_->pending) {
        // Cleared before the abort, so the late answer does not touch a client that is gone.
        p->client = nullptr;
        st_fetch_abort(p);
    }
}

void FetchHttpClient::Get(HttpRequest request, Callback done) {
    request.method = "GET";
    Send(std::move(request), std::move(done));
}

void FetchHttpClient::Send(HttpRequest request, Callback done) {
    if (!HasScheme(request.url, "http://") && !HasScheme(request.url, "https://")) {
        HttpResult r;
        r.error = "only http and https addresses are fetched";
        // Even an address refused at once answers through the queue, so the callback does not run
        // inside Send.
        impl_->Deliver(std::move(done), std::move(r));
        return;
    }
    // A raw pointer, because ownership passes to the script until st_fetch_done wraps it again.
    auto* p = new Pending{impl_.get(), request.limits.maxBodyBytes, std::move(done)};
    impl_->pending.insert(p);
    // A zero or negative timeout becomes 1 ms. The upper bound fits both the int below and the
    // browser's 32-bit timer.
    const auto ms = std::clamp<long long>(request.limits.totalTimeout.count(), 1, 1'000'000'000);
    std::string headers;
    for (const auto& [name, value] : request.headers) headers += name + '\n' + value + '\n';
    st_fetch_start(p, request.url.c_str(), static_cast<int>(ms), static_cast<double>(p->maxBody),
                   request.method.c_str(), headers.c_str(), request.body.data(), static_cast<int>(request.body.size()));
}

}  // namespace st

extern "C" void st_fetch_done(st::FetchHttpClient::Pending* pending, int outcome, int status, const char* body,
                              int size, const char* error) {
    // Takes ownership first, so the request is freed on every way out, including the early return
    // for a client that is gone.
    std::unique_ptr<st::FetchHttpClient::Pending> p(pending);
    if (!p->client) return;
    // Removed before the answer is delivered, so the client's destructor will not abort a request
    // already freed.
    p->client->pending.erase(pending);
    st::HttpResult r;
    r.status = status;
    if (outcome == 1) {
        r.ok = true;
        // An empty body arrives as a null pointer with size 0, hence the empty string in its
        // place.
        r.body.assign(body ? body : "", static_cast<std::size_t>(size));
    } else if (outcome == 0) {
        r.error = "HTTP status " + std::to_string(status);
        r.refusal.assign(body ? body : "", static_cast<std::size_t>(size));
    } else if (outcome == -2) {
        r.error = "the response is larger than " + std::to_string(p->maxBody) + " bytes";
    } else {
        r.error = error ? error : "the request failed";
    }
    p->client->Deliver(std::move(p->done), std::move(r));
}
