#pragma once
// The online-play server of server/ for a test: a Redis of its own and N server processes on free
// ports of loopback (or of the address the options name), started in the constructor (each bounded
// in time) and killed in the destructor, also when the test fails. Why() says why not when node,
// redis-server or the server's npm packages are missing, or a process did not start.
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace st::test {

struct OnlineServerOptions {
    int processes = 2;
    std::map<std::string, std::string> env;  // ST_TURN_SECONDS and the like
    std::vector<int> ports;                  // the first processes' ports; free ones for the rest
    std::map<int, int> publicPorts;          // process -> the port its reservations name
    std::string host = "127.0.0.1";          // the address the processes listen on and name
};

class OnlineServer {
public:
    static std::filesystem::path ServerDir() {
        return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "server";
    }

    explicit OnlineServer(OnlineServerOptions options = {}) : options_(std::move(options)) {
        node_ = FindOnPath("node");
        const std::string redis = FindOnPath("redis-server");
        if (node_.empty() || redis.empty())
            why_ = "node or redis-server is not installed (bash scripts/server-test.sh installs them)";
        else if (!std::filesystem::exists(ServerDir() / "node_modules" / "@colyseus" / "core"))
            why_ = "the server's npm packages are missing (bash server/install.sh)";
        if (!why_.empty()) return;
        redisPath_ = redis;
        redisPort_ = FreeLoopbackPort();
        if (!StartRedis()) {
            why_ = "redis-server did not start";
            return;
        }
        for (int i = 0; i < options_.processes; ++i) {
            const auto at = static_cast<std::size_t>(i);
            ports_.push_back(at < options_.ports.size() ? options_.ports[at] : FreeLoopbackPort());
            if (!Start(i)) return;
        }
    }

    /// Empty when the server runs; otherwise why it does not.
    const std::string& Why() const { return why_; }
    std::string Url(int i) const { return "http://" + options_.host + ":" + std::to_string(ports_[i]); }
    void KillProcess(int i) { processes_[i]->Kill(); }
    /// SIGTERM: the process drains and goes.
    void StopProcess(int i) { processes_[i]->Signal(SIGTERM); }
    /// The body of the process's /health (its rooms, clients, whether Redis is reached), or "".
    std::string Health(int i) const {
        httplib::Client client(options_.host, ports_[i]);
        client.set_connection_timeout(1);
        client.set_read_timeout(2);
        auto res = client.Get("/health");
        return res && res->status == 200 ? res->body : std::string();
    }
    /// Redis killed, and with it what it held (nothing is saved).
    void KillRedis() { redis_.reset(); }
    /// Redis started on its port (again); false if it does not answer within 10 s.
    bool StartRedis() {
        redis_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{redisPath_, "--port", std::to_string(redisPort_), "--bind", "127.0.0.1", "--save",
                                     "", "--appendonly", "no", "--dir", dir_.Path().string()},
            std::map<std::string, std::string>{}, dir_.Path() / "redis.log");
        return Eventually([&] { return PortAnswers(redisPort_); }, std::chrono::seconds(10));
    }

    std::string Log(int i) const {
        std::ifstream in(dir_.Path() / ("server" + std::to_string(i) + ".log"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    bool Start(int i) {
        std::vector<std::string> args{node_,     (ServerDir() / "src" / "main.js").string(),
                                      "--port",  std::to_string(ports_[i]),
                                      "--redis", "redis://127.0.0.1:" + std::to_string(redisPort_)};
        args.insert(args.end(), {"--host", options_.host});
        if (auto p = options_.publicPorts.find(i); p != options_.publicPorts.end()) {
            args.push_back("--public-address");
            args.push_back(options_.host + ":" + std::to_string(p->second));
        }
        auto env = options_.env;
        env["NODE_ENV"] = "production";
        processes_.push_back(
            std::make_unique<ChildProcess>(args, env, dir_.Path() / ("server" + std::to_string(i) + ".log")));
        if (!Eventually([&] { return Health(i).find("\"ok\"") != std::string::npos; }, std::chrono::seconds(20))) {
            why_ = "server process " + std::to_string(i) + " did not start:\n" + Log(i);
            return false;
        }
        return true;
    }

    OnlineServerOptions options_;
    TempDir dir_{"sticktower-online"};
    std::string node_, redisPath_, why_;
    int redisPort_ = 0;
    std::vector<int> ports_;
    // Declared after the folder, so they are killed before it is removed.
    std::unique_ptr<ChildProcess> redis_;
    std::vector<std::unique_ptr<ChildProcess>> processes_;
};

}  // namespace st::test
