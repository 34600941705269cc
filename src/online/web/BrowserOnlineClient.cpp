/*
 * Gets a seat in a room with an HTTP POST, then plays in that room over a WebSocket. A seek goes
 * through Post to the page's fetch and comes back through st_online_answer to Answered; a
 * reservation then opens the socket, whose frames pass through RoomSession while the resulting
 * events go to the mailbox. A lost socket ends in Closed, which may start timed retries that go
 * through Post again. Generation numbers tie calls and events to the seek they belong to, so a
 * late answer can be told from a current one.
 */
#include "online/web/BrowserOnlineClient.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/websocket.h>

#include <chrono>
#include <set>
#include <string>
#include <variant>

#include "online/OnlineMailbox.h"
#include "online/RoomCodec.h"
#include "online/RoomSession.h"
#include "runtime/Debug.h"
#include "runtime/LogText.h"

namespace st {
// Allocated in Post and handed to the page as a bare pointer; st_online_answer takes it back and
// frees it, so it can outlive the client.
struct OnlineCall {
    BrowserOnlineClient::Impl* client = nullptr;  // null once the client has gone
    int generation = 0;
    bool comeback = false;
};
}  // namespace st

// Called from the page's script, where the linker sees no use of it, hence EMSCRIPTEN_KEEPALIVE.
// The script frees both strings once this returns, so anything kept must be copied.
extern "C" EMSCRIPTEN_KEEPALIVE void st_online_answer(st::OnlineCall* call, int status, const char* body,
                                                      const char* error);

// status -1: no answer (`error` says why).
// clang-format off
EM_JS(void, st_online_post, (void* call, const char* url, const char* body, int timeoutMs), {
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    const finish = (status, text, error) => {
        clearTimeout(timer);
        const put = (s) => {
            if (s === null) return 0;
            const n = lengthBytesUTF8(s) + 1;
            const p = _malloc(n);
            stringToUTF8(s, p, n);
            return p;
        };
        const b = put(text), e = put(error);
        _st_online_answer(call, status, b, e);
        if (b) _free(b);
        if (e) _free(e);
    };
    fetch(UTF8ToString(url), {method: "POST", credentials: "omit", signal: controller.signal,
                              headers: {"Content-Type": "application/json", "Accept": "application/json"},
                              body: UTF8ToString(body)})
        .then(async (response) => {
            const text = await response.text();
            finish(response.status, text.length > 65536 ? "" : text, null);
        })
        .catch((e) => finish(-1, null, controller.signal.aborted ? "no answer in time"
                                                                 : (e && e.message ? e.message : String(e))));
});
// clang-format on

namespace st {

namespace {
using Clock = std::chrono::steady_clock;
}

struct BrowserOnlineClient::Impl {
    OnlineMailbox mailbox;
    const ServerAddress server;
    std::set<OnlineCall*> calls;
    // The generation whose answers still count; Leave sets it to -1.
    int latest = 0;
    int roomGeneration = 0;
    RoomSession session;
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    bool leaving = false;
    bool comingBack = false;
    Clock::time_point comebackBy;
    long retryTimer = 0;

    Impl(MainThreadQueue& queue, ServerAddress address) : mailbox(queue), server(std::move(address)) {}

    ~Impl() {
        for (OnlineCall* c : calls) c->client = nullptr;  // each frees itself when it answers
        // The timer holds a bare pointer to this object, so it must not fire later.
        if (retryTimer) emscripten_clear_timeout(retryTimer);
        CloseSocket(1000);
    }

    void Post(const SeatRequest& request, bool comeback) {
        auto* call = new OnlineCall{this, roomGeneration, comeback};
        calls.insert(call);
        const std::string url = "http://" + server.Text() + request.path;
        // The script reads both strings before it returns, so they need not outlive this call. A
        // comeback waits at most 2.5 s; with the one-second pause, a silent server costs about 3.5
        // s a try.
        st_online_post(call, url.c_str(), request.body.c_str(), comeback ? 2500 : 10000);
    }

    void Seek(SeatRequest request) {
        // Comes first: the leave frame needs the old socket and session.
        DropRoom();
        comingBack = false;
        roomGeneration = latest = mailbox.Begin();
        Post(request, false);
    }

    void Answered(OnlineCall& call, int status, const char* body, const char* error) {
        calls.erase(&call);
        // The player has since left or sought another room. After Leave, for example, latest is
        // -1, so a call of generation 3 stops here.
        if (call.generation != latest) return;
        std::variant<Reservation, SeatRefusal> answer =
            status < 0 ? std::variant<Reservation, SeatRefusal>(SeatRefusal{
                             0, "cannot reach the server at " + server.Text() + " (" + (error ? error : "") + ")"})
                       : ReadReservation(status, body ? body : "");
        if (auto* refusal = std::get_if<SeatRefusal>(&answer)) {
            if (!call.comeback) {
                mailbox.Post(call.generation, OnlineErrorEvent{refusal->line});
            } else if (refusal->code != 0 && refusal->code != 4503 && refusal->code != 4214) {
                // Any other refusal is final for a comeback, and no further retry is set.
                comingBack = false;
                mailbox.Post(call.generation, ConnectionLostEvent{"could not come back: " + refusal->line, false});
            } else {
                // No answer (0), 4503 and 4214 keep the comeback alive; OnRetry decides when its
                // time is up.
                RetryLater();
            }
            return;
        }
        if (call.comeback && !comingBack) return;
        // Must precede Connect, which reads the room's address and socket path from the session.
        session.Begin(std::get<Reservation>(answer), call.comeback);
        Connect();
    }

    void Connect() {
        const std::string url = "ws://" + session.Seat().room.Text() + session.SocketPath();
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        attributes.protocols = nullptr;
        socket = emscripten_websocket_new(&attributes);
        if (socket <= 0) {
            // Zeroed before Closed, which would otherwise delete a handle that was never made.
            // 1006 is WebSocket's code for a connection that ended without a close handshake.
            socket = 0;
            Closed(1006);
            return;
        }
        // Setting these after the socket is made misses nothing: its events wait until this code
        // returns to the browser's event loop.
        emscripten_websocket_set_onmessage_callback(socket, this, &Impl::OnMessage);
        emscripten_websocket_set_onclose_callback(socket, this, &Impl::OnClose);
    }

    // The handle is deleted here, so the browser's close event does not reach OnClose; a caller
    // that wants the loss handled must call Closed itself, as OnMessage does.
    void CloseSocket(unsigned short code) {
        if (!socket) return;
        emscripten_websocket_close(socket, code, "");
        emscripten_websocket_delete(socket);  // no callbacks after this
        socket = 0;
    }

    void DropRoom() {
        if (!socket) return;
        leaving = true;
        if (session.Joined()) {
            Frame leave = EncodeLeave();
            // WebSocket sends queued data before its close handshake, so the socket can be closed
            // right after.
            emscripten_websocket_send_binary(socket, leave.data(), static_cast<std::uint32_t>(leave.size()));
        }
        CloseSocket(1000);
        leaving = false;
    }

    // Drops the frame silently without a socket or before the session has joined, so the public
    // calls make no check of their own.
    void Send(const Frame& frame) {
        if (!socket || !session.Joined()) return;
        emscripten_websocket_send_binary(socket, const_cast<std::uint8_t*>(frame.data()),
                                         static_cast<std::uint32_t>(frame.size()));
    }

    void Closed(int code) {
        if (socket) {
            emscripten_websocket_delete(socket);
            socket = 0;
        }
        const RoomSession::Ending end = session.OnClose(code, "", leaving);
        if (end.event) mailbox.Post(roomGeneration, *end.event);
        if (!end.comeBack) {
            comingBack = false;
            return;
        }
        // Only the first loss sets the deadline. If ReconnectSeconds gives 30, a loss at 0 s and
        // another at 12 s, with no reply sent in between, still end the tries at 30 s.
        if (!comingBack) {
            comingBack = true;
            comebackBy = Clock::now() + std::chrono::seconds(session.ReconnectSeconds());
        }
        RetryLater();
    }

    void RetryLater() {
        if (retryTimer) emscripten_clear_timeout(retryTimer);
        retryTimer = emscripten_set_timeout(&Impl::OnRetry, 1000, this);
    }

    static void OnRetry(void* user) {
        auto* self = static_cast<Impl*>(user);
        // This timer has fired, so RetryLater and the destructor must not clear its id.
        self->retryTimer = 0;
        if (!self->comingBack || self->socket) return;
        // Checked only before a request goes out, so one sent just in time may still succeed after
        // the deadline.
        if (Clock::now() >= self->comebackBy) {
            self->comingBack = false;
            self->mailbox.Post(self->roomGeneration,
                               ConnectionLostEvent{"connection lost: could not come back within " +
                                                       std::to_string(self->session.ReconnectSeconds()) + " s",
                                                   false});
            return;
        }
        self->Post(ReconnectRequest(self->session.Seat().roomId, self->session.Token()), true);
    }

    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (e->numBytes > kMaxFrameBytes) {
            self->CloseSocket(1009);
            self->Closed(1009);
            return EM_TRUE;
        }
        RoomSession::Step step = self->session.OnFrame(std::span<const std::uint8_t>(e->data, e->numBytes));
        if (!step.note.empty()) Debug::Log("online: skipped " + LogText(step.note));
        if (step.reply) {
            self->Send(*step.reply);
            // The comeback counts as done only here, not when the socket opens; a later loss gets
            // a fresh deadline.
            self->comingBack = false;
        }
        for (auto& event : step.events) self->mailbox.Post(self->roomGeneration, std::move(event));
        return EM_TRUE;
    }

    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* e, void* user) {
        static_cast<Impl*>(user)->Closed(e->code);
        return EM_TRUE;
    }
};

BrowserOnlineClient::BrowserOnlineClient(MainThreadQueue& mainThread, ServerAddress server)
    : impl_(std::make_unique<Impl>(mainThread, std::move(server))) {}

BrowserOnlineClient::~BrowserOnlineClient() = default;

void BrowserOnlineClient::SetListener(Listener listener) { impl_->mailbox.SetListener(std::move(listener)); }
OnlineStatus BrowserOnlineClient::Status() const { return impl_->mailbox.Status(); }
void BrowserOnlineClient::QuickMatch() { impl_->Seek(QuickMatchRequest()); }
void BrowserOnlineClient::CreateRoom() { impl_->Seek(CreateRoomRequest()); }

void BrowserOnlineClient::JoinRoom(std::string_view code) {
    const auto checked = RoomCodeFromTyped(code);
    if (!checked) {
        impl_->DropRoom();
        impl_->comingBack = false;
        // A mistyped code still gives up the room and any seek under way: the new generation makes
        // their answers stale, and the error is posted under it.
        impl_->roomGeneration = impl_->latest = impl_->mailbox.Begin();
        impl_->mailbox.Post(impl_->latest, OnlineErrorEvent{"a room's code is six letters"});
        return;
    }
    impl_->Seek(JoinRoomRequest(*checked));
}

void BrowserOnlineClient::Take(int stick) { impl_->Send(EncodeTake(stick)); }
void BrowserOnlineClient::Move(int stick, const StickPose& pose, std::uint32_t seq) {
    impl_->Send(EncodeMove(stick, pose, seq));
}
void BrowserOnlineClient::EndTurn(const TurnReport& report) { impl_->Send(EncodeTurn(report)); }
void BrowserOnlineClient::Rematch() { impl_->Send(EncodeRematch()); }

void BrowserOnlineClient::Leave() {
    impl_->mailbox.End();
    impl_->latest = -1;
    impl_->DropRoom();
    impl_->comingBack = false;
    impl_->roomGeneration = 0;
}

}  // namespace st

extern "C" void st_online_answer(st::OnlineCall* call, int status, const char* body, const char* error) {
    std::unique_ptr<st::OnlineCall> owned(call);
    // A null client means it was destroyed while the call was under way; the call is then just
    // freed.
    if (owned->client) owned->client->Answered(*owned, status, body, error);
}
