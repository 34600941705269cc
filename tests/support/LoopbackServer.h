#pragma once
// A real HTTP server on 127.0.0.1 at a free port, on a thread of its own, for the fetch tests.
// Answers are set by path at any time; a path with no answer gets 404. An answer may hold its
// reply until the server goes (to make a client time out), and every request is counted by path.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace st::test {

struct LoopbackAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    bool chunked = false;  // no Content-Length: the client learns the size only as it reads
    std::string location;  // a redirect's target
    bool hold = false;     // replies only when the server stops
};

inline LoopbackAnswer Reply(std::string body, bool chunked = false) {
    LoopbackAnswer a;
    a.body = std::move(body);
    a.chunked = chunked;
    return a;
}
inline LoopbackAnswer Status(int status) {
    LoopbackAnswer a;
    a.status = status;
    a.body = "status " + std::to_string(status);
    return a;
}
inline LoopbackAnswer RedirectTo(std::string location) {
    LoopbackAnswer a = Status(302);
    a.location = std::move(location);
    return a;
}
inline LoopbackAnswer Held() {
    LoopbackAnswer a = Reply("late");
    a.hold = true;
    return a;
}

class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        if (!thread_.joinable()) return;
        // stop() only ends a loop that has begun.
        while (!server_.is_running()) std::this_thread::yield();
        server_.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool Listening() const { return port_ > 0; }
    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void Set(const std::string& path, LoopbackAnswer answer) {
        std::lock_guard lock(mutex_);
        answers_[path] = std::move(answer);
    }
    int Requests(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = counts_.find(path);
        return it == counts_.end() ? 0 : it->second;
    }

private:
    void Answer(const httplib::Request& req, httplib::Response& res) {
        LoopbackAnswer a;
        {
            std::unique_lock lock(mutex_);
            ++counts_[req.path];
            auto it = answers_.find(req.path);
            if (it == answers_.end()) {
                res.status = 404;
                return;
            }
            a = it->second;
            if (a.hold) released_.wait(lock, [this] { return stopping_; });
        }
        res.status = a.status;
        if (!a.location.empty()) res.set_header("Location", a.location);
        if (a.chunked)
            res.set_chunked_content_provider(a.contentType, [body = a.body](std::size_t, httplib::DataSink& sink) {
                // In pieces, as a stream would come.
                for (std::size_t at = 0; at < body.size(); at += 4096)
                    if (!sink.write(body.data() + at, std::min<std::size_t>(4096, body.size() - at))) return false;
                sink.done();
                return true;
            });
        else
            res.set_content(a.body, a.contentType);
    }

    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::map<std::string, LoopbackAnswer> answers_;
    std::map<std::string, int> counts_;
    bool stopping_ = false;
};

}  // namespace st::test
