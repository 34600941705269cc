#pragma once
// The boards' server for a test: a Redis of its own, one server process with a fresh boards' key
// and one verifier replaying with this build's game, all on free loopback ports, started in the
// constructor (each bounded in time) and killed in the destructor, also when the test fails.
// Why() says why not when node, redis-server or the server's npm packages are missing.
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace st::test {

class BoardServer {
public:
    /// `game` is the binary the verifier replays with, holding `version`.
    BoardServer(const std::string& game, const std::string& version) {
        const auto server = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "server";
        const std::string node = FindOnPath("node"), redis = FindOnPath("redis-server");
        if (node.empty() || redis.empty()) {
            why_ = "node or redis-server is not installed (bash scripts/server-test.sh installs them)";
            return;
        }
        if (!std::filesystem::exists(server / "node_modules" / "bullmq")) {
            why_ = "the server's npm packages are missing (bash server/install.sh)";
            return;
        }
        const int redisPort = FreeLoopbackPort();
        redis_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{redis, "--port", std::to_string(redisPort), "--bind", "127.0.0.1", "--save", "",
                                     "--appendonly", "no", "--dir", dir_.Path().string()},
            std::map<std::string, std::string>{}, dir_.Path() / "redis.log");
        if (!Eventually([&] { return PortAnswers(redisPort); }, std::chrono::seconds(10))) {
            why_ = "redis-server did not start";
            return;
        }
        const std::string redisUrl = "redis://127.0.0.1:" + std::to_string(redisPort);
        port_ = FreeLoopbackPort();
        // A key of the test's own: 32 bytes, never a real one.
        const std::map<std::string, std::string> env{
            {"NODE_ENV", "production"}, {"ST_BOARD_KEY", std::string(64, 'a')}, {"ST_SUBMISSIONS_PER_HOUR", "100"}};
        server_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{node, (server / "src" / "main.js").string(), "--port", std::to_string(port_),
                                     "--redis", redisUrl},
            env, dir_.Path() / "server.log");
        if (!Eventually([&] { return Healthy(port_); }, std::chrono::seconds(20))) {
            why_ = "the server did not start:\n" + Log("server.log");
            return;
        }
        verifier_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{node, (server / "src" / "verifier.js").string(), "--redis", redisUrl, "--build",
                                     version + "=" + game, "--workers", "1"},
            env, dir_.Path() / "verifier.log");
    }

    const std::string& Why() const { return why_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Log(const std::string& name) const {
        std::ifstream in(dir_.Path() / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    static bool Healthy(int port) {
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(1);
        client.set_read_timeout(2);
        auto res = client.Get("/health");
        return res && res->status == 200 && res->body.find("\"boards\":\"on\"") != std::string::npos;
    }

    TempDir dir_{"sticktower-boards"};
    std::string why_;
    int port_ = 0;
    // Declared after the folder, so they are killed before it is removed.
    std::unique_ptr<ChildProcess> redis_, server_, verifier_;
};

}  // namespace st::test
