#pragma once
// The boards' HTTP calls on the game's HttpClient: register a name, submit a whole game, read a
// submission's state, read a board. Every call returns at once; its answer comes on the main
// thread. A call that reaches no server answers with `unreachable` set and one line saying so.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace st {

class HttpClient;

struct BoardAnswer {
    bool ok = false;
    bool unreachable = false;  // no answer from the server at all
    std::string code;          // the server's refusal code ("name-taken", ...); empty when ok
    std::string line;          // what to tell the player when not ok
};

struct Registration : BoardAnswer {
    std::string name, token;
};

struct SubmissionState : BoardAnswer {
    std::string id;
    std::string status;  // "queued", "verifying", "ranked", "refused", "unverified"
    std::string reason, detail;
    std::optional<int> rank;
    bool Settled() const { return status == "ranked" || status == "refused" || status == "unverified"; }
};

struct BoardEntry {
    int rank = 0;
    std::string name;
    int score = 0;
    bool me = false;
};

struct BoardTable : BoardAnswer {
    std::string game, period, board;
    std::vector<BoardEntry> entries;
    std::optional<int> myRank, myScore;
};

struct GameSubmission {
    std::string game;  // "stack", "infinite" or "solo"
    int score = 0;
    std::uint64_t seed = 0;
    std::string version, platform;
    std::string packed;  // the gzipped recording
};

class BoardClient {
public:
    /// `server` is "http://HOST:PORT"; `http` must outlive the client.
    BoardClient(HttpClient& http, std::string server) : http_(http), server_(std::move(server)) {}

    void Register(const std::string& id, const std::string& name, std::function<void(Registration)> done);
    void Submit(const std::string& token, const GameSubmission& game, std::function<void(SubmissionState)> done);
    void Poll(const std::string& token, const std::string& id, std::function<void(SubmissionState)> done);
    /// `token` may be empty: the board then has no "me".
    void Board(const std::string& token, const std::string& game, const std::string& period,
               std::function<void(BoardTable)> done);

    const std::string& Server() const { return server_; }

private:
    HttpClient& http_;
    std::string server_;
};

}  // namespace st
