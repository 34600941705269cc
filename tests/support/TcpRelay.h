#pragma once
// A TCP relay on a free loopback port to another loopback port, on a thread of its own, that a
// test can cut: every connection through it is closed at once, as a network that drops would.
// New connections pass again after a cut.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "support/ChildProcess.h"

namespace st::test {

class TcpRelay {
public:
    explicit TcpRelay(int targetPort) : target_(targetPort) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a = LoopbackAddress(0);
        socklen_t n = sizeof a;
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener_, 16);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~TcpRelay() {
        stop_ = true;
        thread_.join();
        for (const Pair& p : pairs_) close(p.a), close(p.b);
        close(listener_);
    }
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    int Port() const { return port_; }
    /// Closes every connection through the relay, or only the one accepted `which`-th (from 0).
    void Cut(int which = -1) {
        cutWhich_ = which;
        cuts_++;
    }
    /// Stops passing bytes of the connection accepted `which`-th, both ways, without closing it: a
    /// network that goes quiet.
    void Freeze(int which) { frozen_ = which; }
    int Connections() const { return accepted_; }
    /// Bytes passed from the target to the relay's clients so far, over all connections.
    long BytesToClients() const { return toClients_; }

private:
    void Run() {
        int cutsSeen = 0;
        while (!stop_) {
            if (cuts_ != cutsSeen) {
                cutsSeen = cuts_;
                std::vector<Pair> kept;
                for (const Pair& p : pairs_)
                    if (cutWhich_ < 0 || p.ordinal == cutWhich_)
                        close(p.a), close(p.b);
                    else
                        kept.push_back(p);
                pairs_.swap(kept);
            }
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (const Pair& p : pairs_) {
                const short wanted = p.ordinal == frozen_ ? 0 : POLLIN;
                fds.push_back({p.a, wanted, 0});
                fds.push_back({p.b, wanted, 0});
            }
            if (poll(fds.data(), fds.size(), 20) <= 0) continue;
            std::vector<Pair> kept;
            for (std::size_t i = 0; i < pairs_.size(); ++i) {
                const Pair p = pairs_[i];
                if (p.ordinal == frozen_ || (Pump(fds[1 + 2 * i], p.b) && Pump(fds[2 + 2 * i], p.a, &toClients_)))
                    kept.push_back(p);
                else
                    close(p.a), close(p.b);
            }
            pairs_.swap(kept);
            if (fds[0].revents & POLLIN) Accept();  // after the pumping: fds holds only the pairs before it
        }
    }

    void Accept() {
        const int in = accept(listener_, nullptr, nullptr);
        if (in < 0) return;
        const int out = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = LoopbackAddress(target_);
        if (connect(out, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(in), close(out);
            return;
        }
        pairs_.push_back({in, out, accepted_++});
    }

    static bool Pump(const pollfd& from, int to, std::atomic<long>* count = nullptr) {
        if (from.revents & (POLLERR | POLLNVAL)) return false;
        if (!(from.revents & (POLLIN | POLLHUP))) return true;
        char buffer[16384];
        const ssize_t n = read(from.fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        if (count) *count += n;
        for (ssize_t sent = 0; sent < n;) {
            const ssize_t m = send(to, buffer + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
            if (m <= 0) return false;
            sent += m;
        }
        return true;
    }

    const int target_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> cuts_{0};
    std::atomic<int> accepted_{0};
    std::atomic<int> cutWhich_{-1};
    std::atomic<int> frozen_{-1};
    std::atomic<long> toClients_{0};
    struct Pair {
        int a, b, ordinal;
    };
    std::vector<Pair> pairs_;  // the relay thread's own
};

}  // namespace st::test
