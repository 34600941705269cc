/*
 * Runs HTTP requests on one worker thread through curl's multi interface. A request is turned into
 * a configured transfer on the calling thread, queued under a mutex, then taken over by the
 * worker, which drives it, judges the outcome and posts the callback with its result to the
 * main-thread queue. The mutex guards just the queue of new transfers and the stop flag; the
 * running list belongs to the worker until it is joined. Each change to the guarded state is
 * followed by a wakeup, so a sleeping worker notices it promptly.
 */
#include "platform/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Debug.h"

namespace st {

namespace {

std::once_flag curlReady;

// One request with all that curl points into while it runs. Curl holds raw pointers to this
// object, its error buffer and its upload, so it lives on the heap and only the owning pointer
// moves between lists.
struct Transfer {
    CURL* easy = nullptr;
    std::size_t maxBody = 0;
    bool overCap = false;
    std::string body;
    std::string upload;  // kept while curl reads it
    curl_slist* headers = nullptr;
    std::array<char, CURL_ERROR_SIZE> error{};
    HttpClient::Callback done;

    ~Transfer() {
        // The easy handle goes first because it still refers to the header list. It must already
        // be out of the multi handle by then.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // The body never exceeds the cap, so the subtraction cannot wrap, whereas adding the sizes
    // could. With a cap of 10 and 8 bytes held, a chunk of 3 is refused whole, since 3 > 2.
    if (n > t.maxBody - t.body.size()) {
        t.overCap = true;
        return 0;  // aborts the transfer
    }
    t.body.append(data, n);
    return n;
}

bool ConfigureMethod(Transfer& t, const HttpRequest& r) {
    CURL* e = t.easy;
    for (const auto& [name, value] : r.headers) t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
    if (t.headers && curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers) != CURLE_OK) return false;
    if (r.method == "GET") return true;
    // Curl does not copy POSTFIELDS, and the request is gone once Send returns, so the transfer
    // keeps its own copy. The explicit size lets a body contain zero bytes.
    t.upload = r.body;
    return curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str()) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.upload.data()) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.upload.size())) == CURLE_OK;
}

bool Configure(Transfer& t, const HttpRequest& r) {
    CURL* e = t.easy;
    // Curl reads a timeout of 0 as "use the default", which for the whole transfer means no limit,
    // so 0 or less becomes 1 ms.
    const auto ms = [](std::chrono::milliseconds d) { return static_cast<long>(std::max<long long>(1, d.count())); };
    return curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_MAXREDIRS, CurlHttpClient::kMaxRedirects) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms(r.limits.connectTimeout)) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms(r.limits.totalTimeout)) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.limits.maxBodyBytes)) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_USERAGENT, "sticktower") == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Receive) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error.data()) == CURLE_OK && ConfigureMethod(t, r);
}

// The cap is tested first because an abort by Receive reaches here as a plain write error. A
// completed 404 is a failure too: its body goes to `refusal`, and `body` stays empty.
HttpResult Outcome(Transfer& t, CURLcode code) {
    HttpResult r;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED)
        r.error = "the response is larger than " + std::to_string(t.maxBody) + " bytes";
    else if (code != CURLE_OK)
        // curl's own words, which name the host at most: never the credentials or the query.
        r.error = t.error[0] ? std::string(t.error.data()) : std::string(curl_easy_strerror(code));
    else if (r.status < 200 || r.status > 299) {
        r.error = "HTTP status " + std::to_string(r.status);
        r.refusal = std::move(t.body);
    } else {
        r.ok = true;
        r.body = std::move(t.body);
    }
    return r;
}

}  // namespace

struct CurlHttpClient::Impl {
    MainThreadQueue& mainThread;
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;  // guarded by mutex
    bool stop = false;                                // guarded by mutex
    std::list<std::unique_ptr<Transfer>> running;     // worker only
    std::thread worker;

    explicit Impl(MainThreadQueue& q) : mainThread(q) {
        std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        // Started last, since Run uses the multi handle at once.
        worker = std::thread([this] { Run(); });
    }

    ~Impl() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        // Cuts short the worker's poll, which could otherwise delay the join by up to a second.
        // Only after the join may this thread touch `running`, and the transfers must leave the
        // multi handle before either is cleaned up.
        curl_multi_wakeup(multi);
        worker.join();
        for (auto& t : running) curl_multi_remove_handle(multi, t->easy);
        running.clear();
        curl_multi_cleanup(multi);
    }

    // Called from the worker and from Send's caller alike, so it posts the callback rather than
    // running it in place.
    void Fail(Callback done, std::string why) {
        HttpResult r;
        r.error = std::move(why);
        mainThread.Post([done = std::move(done), r = std::move(r)]() mutable { done(std::move(r)); });
    }

    void Run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> added;
            {
                std::lock_guard lock(mutex);
                if (stop) return;
                // Swapping keeps the lock short: no curl call happens while Send might be waiting
                // for it.
                added.swap(incoming);
            }
            for (auto& t : added) {
                if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                    Fail(std::move(t->done), "the transfer could not start");
                    continue;
                }
                running.push_back(std::move(t));
            }
            int still = 0;
            curl_multi_perform(multi, &still);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // Finish removes the handle, which invalidates `msg`; both values are read out
                // before that happens.
                Finish(msg->easy_handle, msg->data.result);
            }
            // A wakeup sent before this call still ends it at once, so a transfer queued after the
            // swap above does not wait out the second.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    void Finish(CURL* easy, CURLcode code) {
        auto it = std::find_if(running.begin(), running.end(), [easy](const auto& t) { return t->easy == easy; });
        if (it == running.end()) return;
        // Taken out of the list but kept alive to the end of the function, as Outcome still needs
        // the easy handle and the error buffer.
        std::unique_ptr<Transfer> t = std::move(*it);
        running.erase(it);
        curl_multi_remove_handle(multi, easy);
        HttpResult r = Outcome(*t, code);
        mainThread.Post([done = std::move(t->done), r = std::move(r)]() mutable { done(std::move(r)); });
    }
};

CurlHttpClient::CurlHttpClient(MainThreadQueue& mainThread) : impl_(std::make_unique<Impl>(mainThread)) {}

CurlHttpClient::~CurlHttpClient() = default;

void CurlHttpClient::Get(HttpRequest request, Callback done) {
    request.method = "GET";
    Send(std::move(request), std::move(done));
}

void CurlHttpClient::Send(HttpRequest request, Callback done) {
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    t->maxBody = request.limits.maxBodyBytes;
    t->done = std::move(done);
    // Setup happens before the worker can see the transfer, so it needs no lock. After the push
    // the handle belongs to the worker.
    if (!t->easy || !Configure(*t, request)) {
        Debug::Log("HTTP: a request could not be set up");
        impl_->Fail(std::move(t->done), "the request could not be set up");
        return;
    }
    {
        std::lock_guard lock(impl_->mutex);
        impl_->incoming.push_back(std::move(t));
    }
    curl_multi_wakeup(impl_->multi);
}

}  // namespace st
