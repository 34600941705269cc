/*
 * Talks to the score boards over HTTP: registers a player, submits a recorded game, asks after a
 * submission and fetches a table. Each call builds its request with Request, sends it and returns;
 * the result comes later through the done callback. Read sorts every answer into success, refusal
 * or unreachable, and the callers fill in their own fields only on success, save for a refused
 * submission. Callers therefore check ok before using the rest.
 */
#include "boards/BoardClient.h"

#include <nlohmann/json.hpp>

#include "runtime/HttpClient.h"

namespace st {

namespace {

using nlohmann::json;

constexpr std::size_t kMaxAnswer = 256u << 10;

// The limits here hold for every call unless the caller changes them afterwards. An empty token
// sends no Authorization header, as when registering, where the player has none yet.
HttpRequest Request(const std::string& url, const std::string& method, const std::string& token) {
    HttpRequest r;
    r.url = url;
    r.method = method;
    r.limits.connectTimeout = std::chrono::milliseconds(3000);
    r.limits.totalTimeout = std::chrono::milliseconds(10000);
    r.limits.maxBodyBytes = kMaxAnswer;
    if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
    return r;
}

// A missing key and a value that isn't a string both give an empty string, so odd answers don't
// throw.
std::string Str(const json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON integer counts: 7 gives 7, while 7.0, "7", null or a missing key gives nullopt.
std::optional<int> Int(const json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int>();
}

// The answer's JSON object, or null with `a` saying why the call failed.
json Read(const HttpResult& r, const std::string& server, BoardAnswer& a) {
    // Status 0 is taken as no HTTP answer at all, kept apart from a refusal by the unreachable
    // flag.
    if (r.status == 0) {
        a.unreachable = true;
        a.line = "Cannot reach the boards at " + server;
        return nullptr;
    }
    // With exceptions turned off, text that doesn't parse becomes a discarded value, which fails
    // the is_object test below. A successful call with an unreadable body therefore still ends as
    // a failure.
    json j = json::parse(r.ok ? r.body : r.refusal, nullptr, false);
    if (!j.is_object()) {
        a.line = "The boards answered with nothing readable (" + r.error + ")";
        return nullptr;
    }
    if (!r.ok) {
        a.code = Str(j, "code");
        a.line = Str(j, "error");
        // The line falls back from the server's own message to its code, then to the HTTP client's
        // error, so a refusal always has some text to show.
        if (a.line.empty()) a.line = "The boards refused: " + (a.code.empty() ? r.error : a.code);
        return nullptr;
    }
    a.ok = true;
    return j;
}

// Shared by Submit and Poll, so both report a submission in the same form.
SubmissionState ReadSubmission(const HttpResult& r, const std::string& server) {
    SubmissionState s;
    const json j = Read(r, server, s);
    // Read returns null on a refusal, which is why the refusal's text is parsed a second time
    // here. The ok flag stays false, so the function returns just below with these three fields
    // but no id or rank.
    if (!r.ok && r.status != 0) {
        // A recording refused at once still says why, in the submission's own fields.
        const json refused = json::parse(r.refusal, nullptr, false);
        if (refused.is_object()) {
            s.status = Str(refused, "status");
            s.reason = Str(refused, "reason");
            s.detail = Str(refused, "detail");
        }
    }
    if (!s.ok) return s;
    s.id = Str(j, "id");
    s.status = Str(j, "status");
    s.reason = Str(j, "reason");
    s.detail = Str(j, "detail");
    s.rank = Int(j, "rank");
    return s;
}

}  // namespace

void BoardClient::Register(const std::string& id, const std::string& name, std::function<void(Registration)> done) {
    HttpRequest r = Request(server_ + "/players", "POST", "");
    r.headers.emplace_back("Content-Type", "application/json");
    r.body = json{{"id", id}, {"name", name}}.dump();
    // The callback holds its own copies of the server's name and of done, so it doesn't reach back
    // into this client when the answer arrives.
    http_.Send(std::move(r), [server = server_, done = std::move(done)](HttpResult result) {
        Registration reg;
        const json j = Read(result, server, reg);
        if (reg.ok) {
            reg.name = Str(j, "name");
            reg.token = Str(j, "token");
            // A registration is of no use without its token, so an otherwise good answer lacking
            // one is turned into a failure.
            if (reg.token.empty()) {
                reg.ok = false;
                reg.line = "The boards answered without a token";
            }
        }
        done(std::move(reg));
    });
}

// The game's facts travel in the query string and the packed recording is the whole body.
void BoardClient::Submit(const std::string& token, const GameSubmission& g, std::function<void(SubmissionState)> done) {
    HttpRequest r = Request(server_ + "/submissions?game=" + g.game + "&score=" + std::to_string(g.score) +
                                "&seed=" + std::to_string(g.seed) + "&version=" + g.version + "&platform=" + g.platform,
                            "POST", token);
    r.headers.emplace_back("Content-Type", "application/gzip");
    r.body = g.packed;
    // Replaces the 10 seconds set by Request, giving the upload of a recording up to 30.
    r.limits.totalTimeout = std::chrono::milliseconds(30000);
    http_.Send(std::move(r),
               [server = server_, done = std::move(done)](HttpResult result) { done(ReadSubmission(result, server)); });
}

void BoardClient::Poll(const std::string& token, const std::string& id, std::function<void(SubmissionState)> done) {
    http_.Send(Request(server_ + "/submissions/" + id, "GET", token),
               [server = server_, done = std::move(done)](HttpResult result) { done(ReadSubmission(result, server)); });
}

void BoardClient::Board(const std::string& token, const std::string& game, const std::string& period,
                        std::function<void(BoardTable)> done) {
    http_.Send(Request(server_ + "/boards/" + game + "/" + period, "GET", token),
               [server = server_, done = std::move(done)](HttpResult result) {
                   BoardTable t;
                   const json j = Read(result, server, t);
                   if (t.ok) {
                       t.game = Str(j, "game");
                       t.period = Str(j, "period");
                       t.board = Str(j, "board");
                       // A missing or mistyped entries list leaves the table empty, yet the call
                       // still counts as a success.
                       if (const auto e = j.find("entries"); e != j.end() && e->is_array())
                           for (const json& row : *e) {
                               if (!row.is_object()) continue;
                               const auto it = row.find("me");
                               // A row lacking its rank or score is kept with 0 in that place, and
                               // it is marked as the player's own only when "me" is the boolean
                               // true.
                               t.entries.push_back({Int(row, "rank").value_or(0), Str(row, "name"),
                                                    Int(row, "score").value_or(0),
                                                    it != row.end() && it->is_boolean() && it->get<bool>()});
                           }
                       // At the top level "me" is an object with the player's own standing, unlike
                       // the flag of the same name in a row. Without it, myRank and myScore are
                       // left as they were constructed.
                       if (const auto me = j.find("me"); me != j.end() && me->is_object()) {
                           t.myRank = Int(*me, "rank");
                           t.myScore = Int(*me, "score");
                       }
                   }
                   done(std::move(t));
               });
}

}  // namespace st
