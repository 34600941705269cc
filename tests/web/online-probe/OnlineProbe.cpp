// The page's online client on its own, for the browser test: ?server=http://HOST:PORT makes it
// ask for a quick match, and every event it gets is pushed, as JSON, onto window.stOnline.
#include <emscripten/emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "online/OnlineClientFactory.h"
#include "runtime/MainThreadQueue.h"

// clang-format off
EM_JS(void, st_probe_push, (const char* json), {
    (window.stOnline = window.stOnline || []).push(JSON.parse(UTF8ToString(json)));
});
// The string is allocated with _malloc, so the caller must free it. lengthBytesUTF8 leaves out the
// terminating zero, hence the + 1; without a server parameter the result is an empty string, not
// null.
EM_JS(char*, st_probe_server, (), {
    const s = new URLSearchParams(location.search).get("server") || "";
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on

namespace {

using nlohmann::json;

json Describe(const st::OnlineEvent& event) {
    return std::visit(
        [](const auto& e) -> json {
            using T = std::decay_t<decltype(e)>;
            // The branches are chosen at compile time for each alternative, so each may read
            // fields that only its own type has.
            if constexpr (std::is_same_v<T, st::HelloEvent>)
                return {{"type", "hello"}, {"seat", e.seat}, {"roomId", e.roomId}, {"sticks", e.sticks}};
            else if constexpr (std::is_same_v<T, st::MatchEvent>)
                return {{"type", "match"},
                        {"phase", e.state.phase == st::MatchPhase::Playing ? "playing"
                                  : e.state.phase == st::MatchPhase::Over  ? "over"
                                                                           : "waiting"},
                        {"seed", e.state.seed},
                        {"turn", e.state.turn}};
            else if constexpr (std::is_same_v<T, st::OnlineErrorEvent>)
                return {{"type", "error"}, {"line", e.line}};
            else if constexpr (std::is_same_v<T, st::ConnectionLostEvent>)
                return {{"type", "lost"}, {"line", e.line}};
            else
                return {{"type", "other"}};
        },
        event);
}

// Lives as long as the page: the main loop drains its queue.
struct Probe {
    st::MainThreadQueue queue;
    std::unique_ptr<st::OnlineClient> client;
};

}  // namespace

int main() {
    // On the heap and not deleted here, because the main loop callback still uses it after main
    // has returned.
    auto* probe = new Probe();
    char* server = st_probe_server();
    probe->client = st::MakeOnlineClient(probe->queue, server);
    free(server);
    // A null client is reported in the same shape as an OnlineErrorEvent, and no main loop is
    // started.
    if (!probe->client) {
        st_probe_push(R"({"type":"error","line":"no server given"})");
        return 0;
    }
    // Set before QuickMatch so that its first events find a listener. The dumped string lives
    // until the call ends, and the page has parsed it by then.
    probe->client->SetListener([](const st::OnlineEvent& e) { st_probe_push(Describe(e).dump().c_str()); });
    probe->client->QuickMatch();
    // A rate of 0 drains the queue once per browser animation frame; false lets this call return
    // instead of simulating an endless loop.
    emscripten_set_main_loop_arg([](void* p) { static_cast<Probe*>(p)->queue.Drain(); }, probe, 0, false);
    return 0;
}
