/*
 * Runs one online room at a time on a worker thread. Public calls become Commands, queued under a
 * mutex, and lws_cancel_service wakes the worker, which alone touches the socket and the session.
 * A Seek fetches a seat over HTTP and then connects the WebSocket; frames received pass through
 * the session, and its events are posted to the mailbox. A generation number ties commands, calls
 * and events to a request, so that a newer request or a leave can overtake older work. When a
 * connection drops and the session allows it, the worker retries for the seat until a deadline.
 */
#include "online/LwsOnlineClient.h"

#include <libwebsockets.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "online/CurlSeatCall.h"
#include "online/OnlineMailbox.h"
#include "online/RoomCodec.h"
#include "online/RoomSession.h"
#include "runtime/Debug.h"
#include "runtime/LogText.h"

namespace st {

namespace {

using Clock = std::chrono::steady_clock;
using Answer = std::variant<Reservation, SeatRefusal>;

std::once_flag lwsLogReady;

void LogFromLws(int level, const char* line) {
    if (level & LLL_ERR) Debug::Log("online: " + LogText(line ? line : ""));
}

struct Command {
    enum class Kind { Seek, Send, Leave } kind = Kind::Send;
    int generation = 0;
    SeatRequest request;
    Frame frame;
};

}  // namespace

struct LwsOnlineClient::Impl {
    // A timer that only wakes the service loop, so that deadlines are looked at often enough.
    struct Tick {
        // Must stay the first member: OnTick casts the address of sul back to its Tick.
        lws_sorted_usec_list_t sul{};
        lws_context* context = nullptr;
    };

    MainThreadQueue& main;
    OnlineMailbox mailbox;
    const ServerAddress server;
    const OnlineTimeouts timeouts;
    lws_retry_bo_t idlePolicy{};
    lws_protocols protocols[2]{};
    lws_context* context = nullptr;
    std::thread worker;

    std::mutex mutex;
    std::deque<Command> inbox;   // guarded by mutex
    bool finishing = false;      // guarded by mutex: the inbox's last commands are in, then the worker ends
    std::atomic<int> latest{0};  // the newest request's generation: a call for an older one stops

    // The worker's own.
    Tick tick;
    lws* wsi = nullptr;
    bool open = false;  // a socket is connecting or connected
    // The generation whose room the worker holds or seeks, 0 after a Leave; it trails `latest`
    // while commands wait in the inbox.
    int roomGeneration = 0;
    RoomSession session;
    std::string path;
    std::deque<Frame> outbox;
    std::vector<std::uint8_t> incoming;
    bool leaving = false;
    int closeCode = 1006;
    std::string closeReason;
    // Set from a drop until the room is joined again or given up; while it is set, further drops
    // keep the first deadline.
    bool comingBack = false;
    Clock::time_point comebackBy, nextAttempt;

    Impl(MainThreadQueue& queue, ServerAddress address, OnlineTimeouts limits)
        : main(queue), mailbox(queue), server(std::move(address)), timeouts(limits) {
        std::call_once(lwsLogReady, [] { lws_set_log_level(LLL_ERR, LogFromLws); });
        idlePolicy.secs_since_valid_ping = static_cast<std::uint16_t>(timeouts.pingSeconds);
        idlePolicy.secs_since_valid_hangup = static_cast<std::uint16_t>(timeouts.hangupSeconds);
        protocols[0].name = "st-room";
        protocols[0].callback = &Impl::Callback;
        lws_context_creation_info info{};
        info.port = CONTEXT_PORT_NO_LISTEN;
        info.protocols = protocols;
        info.gid = static_cast<gid_t>(-1);
        info.uid = static_cast<uid_t>(-1);
        info.user = this;
        info.timeout_secs = static_cast<unsigned>(timeouts.socketSeconds);
        info.connect_timeout_secs = static_cast<unsigned>(timeouts.socketSeconds);
        info.fd_limit_per_thread = 16;  // one room's socket; lws sizes its tables by this
        context = lws_create_context(&info);
        tick.context = context;
        // Started last, when the members the worker reads are set; without a context there is no
        // worker, and Push answers instead.
        if (context) worker = std::thread([this] { Run(); });
    }

    ~Impl() {
        if (context) {
            // A room in hand is left on purpose first, so the opponent is not kept waiting for a
            // player who has quit; a search in flight stops at once.
            latest = -1;
            {
                // The Leave and the flag go in under one lock, so the worker that sees `finishing`
                // also has this Leave in its batch.
                std::lock_guard lock(mutex);
                inbox.push_back({Command::Kind::Leave, -1, {}, {}});
                finishing = true;
            }
            lws_cancel_service(context);
            worker.join();
            lws_context_destroy(context);
        }
    }

    // ---- Main thread.

    void Push(Command command) {
        if (!context) {
            if (command.kind == Command::Kind::Seek)
                mailbox.Post(command.generation, OnlineErrorEvent{"the network library did not start"});
            return;
        }
        {
            std::lock_guard lock(mutex);
            inbox.push_back(std::move(command));
        }
        lws_cancel_service(context);
    }

    void Seek(SeatRequest request) {
        const int generation = mailbox.Begin();
        // Set before the push, so that a matchmaking call still running for an older request stops
        // and the worker gets to this one.
        latest = generation;
        Push({Command::Kind::Seek, generation, std::move(request), {}});
    }

    // ---- Worker.

    static void OnTick(lws_sorted_usec_list_t* sul) {
        auto* t = reinterpret_cast<Tick*>(sul);
        // An lws timer fires once, so each tick schedules the next, 100 ms on.
        lws_sul_schedule(t->context, 0, &t->sul, &Impl::OnTick, 100 * LWS_US_PER_MS);
    }

    void Run() {
        lws_sul_schedule(context, 0, &tick.sul, &Impl::OnTick, 100 * LWS_US_PER_MS);
        for (;;) {
            std::deque<Command> batch;
            bool last = false;
            {
                // The batch is taken out under the lock and handled without it, as a call in
                // Handle can block for seconds and the main thread must not wait on it.
                std::lock_guard lock(mutex);
                batch.swap(inbox);
                last = finishing;
            }
            for (auto& command : batch) Handle(command);
            if (last) break;
            Comeback();
            lws_service(context, 0);
        }
        lws_sul_cancel(&tick.sul);
    }

    void Handle(Command& command) {
        switch (command.kind) {
            case Command::Kind::Seek: {
                // DropRoom comes first because its Closed still posts under the old roomGeneration
                // and may set comingBack, which the next line clears.
                DropRoom();
                comingBack = false;
                roomGeneration = command.generation;
                Answer answer = Call(command.request, command.generation, timeouts.connectMs, timeouts.requestMs);
                if (command.generation != latest) return;  // left, or asked again, meanwhile
                if (auto* refusal = std::get_if<SeatRefusal>(&answer)) {
                    mailbox.Post(command.generation, OnlineErrorEvent{refusal->line});
                    return;
                }
                session.Begin(std::get<Reservation>(answer), false);
                Connect();
                return;
            }
            case Command::Kind::Send:
                // Anything sent before joining or during a reconnect is dropped, not kept for
                // later. After Leave(), `latest` is -1 and roomGeneration becomes 0, so a late
                // send does not match either.
                if (command.generation != roomGeneration || !wsi || !session.Joined()) return;
                outbox.push_back(std::move(command.frame));
                lws_callback_on_writable(wsi);
                return;
            case Command::Kind::Leave:
                DropRoom();
                comingBack = false;
                roomGeneration = 0;
                return;
        }
    }

    // Leaves the room in hand on purpose and waits (briefly) for the socket to close.
    void DropRoom() {
        if (!open) return;
        leaving = true;
        if (wsi && session.Joined()) {
            outbox.assign(1, EncodeLeave());
            lws_callback_on_writable(wsi);
        } else if (wsi) {
            lws_set_timeout(wsi, PENDING_TIMEOUT_CLOSE_SEND, LWS_TO_KILL_ASYNC);
        }
        // Servicing here lets the leave go out and the close callback clear `open`. After 2
        // seconds the socket is killed at once, and if even that brings no callback, Closed is
        // called by hand, so `open` is false on return.
        const auto by = Clock::now() + std::chrono::seconds(2);
        while (open && Clock::now() < by) lws_service(context, 0);
        if (open && wsi) {
            lws_set_timeout(wsi, PENDING_TIMEOUT_CLOSE_SEND, LWS_TO_KILL_SYNC);
            lws_service(context, 0);
        }
        if (open) Closed(1006);
    }

    // Tries once to take the held seat back; Run calls it on each turn of its loop. Attempts start
    // at least a second apart. The deadline is looked at only before an attempt, so one begun just
    // in time may still finish after it.
    void Comeback() {
        if (!comingBack || open || Clock::now() < nextAttempt) return;
        if (Clock::now() >= comebackBy) {
            comingBack = false;
            mailbox.Post(roomGeneration, ConnectionLostEvent{"connection lost: could not come back within " +
                                                                 std::to_string(session.ReconnectSeconds()) + " s",
                                                             false});
            return;
        }
        nextAttempt = Clock::now() + std::chrono::seconds(1);
        const int generation = roomGeneration;
        Answer answer = Call(ReconnectRequest(session.Seat().roomId, session.Token()), generation, 1000, 2500);
        if (generation != latest || !comingBack) return;
        if (auto* refusal = std::get_if<SeatRefusal>(&answer)) {
            // A process that lost its Redis may find the room again; a seat not yet released may be soon.
            const bool final = refusal->code != 0 && refusal->code != 4503 && refusal->code != 4214;
            // Otherwise comingBack stays set and the loop tries again. Code 0, for an answer that
            // did not come or could not be read, also counts as worth retrying.
            if (final) {
                comingBack = false;
                mailbox.Post(generation, ConnectionLostEvent{"could not come back: " + refusal->line, false});
            }
            return;
        }
        session.Begin(std::get<Reservation>(answer), true);
        Connect();
    }

    Answer Call(const SeatRequest& request, int generation, int connectMs, int totalMs) {
        return CallForSeat(server, request, {connectMs, totalMs}, [this, generation] { return latest != generation; });
    }

    void Connect() {
        path = session.SocketPath();
        const std::string& host = session.Seat().room.host;
        lws_client_connect_info ci{};
        ci.context = context;
        ci.address = host.c_str();
        ci.port = session.Seat().room.port;
        ci.path = path.c_str();
        ci.host = host.c_str();
        ci.local_protocol_name = protocols[0].name;
        ci.retry_and_idle_policy = &idlePolicy;
        ci.pwsi = &wsi;
        // Set before connecting: lws may report a failure through Callback inside
        // lws_client_connect_via_info, and Closed does nothing unless `open` is set.
        open = true;
        closeCode = 1006;
        closeReason.clear();
        outbox.clear();
        incoming.clear();
        if (!lws_client_connect_via_info(&ci) && open) Closed(1006);
    }

    // The one place where a connection ends: it resets the socket's state, posts what the session
    // says of the close, and starts or stops the comeback. `open` makes a second call for the same
    // socket do nothing.
    void Closed(int code) {
        if (!open) return;
        open = false;
        wsi = nullptr;
        outbox.clear();
        incoming.clear();
        const RoomSession::Ending end = session.OnClose(code, closeReason, leaving);
        leaving = false;
        if (end.event) mailbox.Post(roomGeneration, *end.event);
        if (!end.comeBack) {
            comingBack = false;
            return;
        }
        // A drop during a comeback does not move the deadline. With ReconnectSeconds() at 20,
        // drops at 0 s and at 15 s share the deadline of 20 s.
        if (!comingBack) {
            comingBack = true;
            comebackBy = Clock::now() + std::chrono::seconds(session.ReconnectSeconds());
        }
        // A second for the server to notice the drop and hold the seat.
        nextAttempt = Clock::now() + std::chrono::seconds(1);
    }

    void Received(lws* socket, const void* data, std::size_t size) {
        // lws can hand over a message in pieces; the limit is on their sum, checked before
        // copying. The code set here reaches Closed through the CLIENT_CLOSED callback.
        if (incoming.size() + size > kMaxFrameBytes) {
            closeCode = 1009;
            lws_set_timeout(socket, PENDING_TIMEOUT_CLOSE_SEND, LWS_TO_KILL_ASYNC);
            return;
        }
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        incoming.insert(incoming.end(), bytes, bytes + size);
        if (!lws_is_final_fragment(socket) || lws_remaining_packet_payload(socket) > 0) return;
        std::vector<std::uint8_t> frame;
        frame.swap(incoming);
        RoomSession::Step step = session.OnFrame(frame);
        if (!step.note.empty()) Debug::Log("online: skipped " + LogText(step.note));
        if (step.reply) {
            // Sent before anything queued. A reply also ends the comeback, so a later drop gets a
            // full new deadline.
            outbox.push_front(std::move(*step.reply));
            lws_callback_on_writable(socket);
            comingBack = false;  // joined again
        }
        for (auto& event : step.events) mailbox.Post(roomGeneration, std::move(event));
    }

    // Sends one frame per writable callback, as lws expects, and asks for another callback while
    // frames remain. Returning -1 makes lws close the socket.
    int Writable(lws* socket) {
        if (outbox.empty()) return 0;
        const Frame frame = std::move(outbox.front());
        outbox.pop_front();
        // lws_write puts the WebSocket header into the LWS_PRE bytes before the payload, so that
        // room must be there.
        std::vector<unsigned char> buffer(LWS_PRE + frame.size());
        std::memcpy(buffer.data() + LWS_PRE, frame.data(), frame.size());
        const int n = lws_write(socket, buffer.data() + LWS_PRE, frame.size(), LWS_WRITE_BINARY);
        if (n < static_cast<int>(frame.size())) return -1;
        if (!outbox.empty()) lws_callback_on_writable(socket);
        return 0;
    }

    static int Callback(lws* socket, lws_callback_reasons reason, void*, void* in, std::size_t len) {
        auto* self = static_cast<Impl*>(lws_context_user(lws_get_context(socket)));
        if (!self) return 0;
        switch (reason) {
            case LWS_CALLBACK_CLIENT_RECEIVE: self->Received(socket, in, len); return 0;
            case LWS_CALLBACK_CLIENT_WRITEABLE: return self->Writable(socket);
            case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
                // A close frame's body is a big-endian code and then the reason: bytes 3 and 232
                // give 3 * 256 + 232 = 1000. An empty body leaves the 1006 set in Connect. Both
                // are kept until CLIENT_CLOSED.
                if (len >= 2) {
                    const auto* b = static_cast<const unsigned char*>(in);
                    self->closeCode = (b[0] << 8) | b[1];
                    self->closeReason.assign(reinterpret_cast<const char*>(b) + 2, len - 2);
                }
                return 0;
            // A failed handshake ends here, with no CLIENT_CLOSED to follow, so Closed is called
            // directly.
            case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
                if (in)
                    self->closeReason.assign(static_cast<const char*>(in), strnlen(static_cast<const char*>(in), 200));
                self->Closed(1006);
                return 0;
            case LWS_CALLBACK_CLIENT_CLOSED: self->Closed(self->closeCode); return 0;
            default: return 0;
        }
    }
};

LwsOnlineClient::LwsOnlineClient(MainThreadQueue& mainThread, ServerAddress server, OnlineTimeouts timeouts)
    : impl_(std::make_unique<Impl>(mainThread, std::move(server), timeouts)) {}

LwsOnlineClient::~LwsOnlineClient() = default;

void LwsOnlineClient::SetListener(Listener listener) { impl_->mailbox.SetListener(std::move(listener)); }
OnlineStatus LwsOnlineClient::Status() const { return impl_->mailbox.Status(); }
void LwsOnlineClient::QuickMatch() { impl_->Seek(QuickMatchRequest()); }
void LwsOnlineClient::CreateRoom() { impl_->Seek(CreateRoomRequest()); }

void LwsOnlineClient::JoinRoom(std::string_view code) {
    const auto checked = RoomCodeFromTyped(code);
    if (!checked) {
        // A bad code still counts as a new request: it replaces the running search or room, and
        // the error is posted under its own generation.
        const int generation = impl_->mailbox.Begin();
        impl_->latest = generation;
        impl_->Push({Command::Kind::Leave, generation, {}, {}});
        impl_->mailbox.Post(generation, OnlineErrorEvent{"a room's code is six letters"});
        return;
    }
    impl_->Seek(JoinRoomRequest(*checked));
}

void LwsOnlineClient::Take(int stick) { impl_->Push({Command::Kind::Send, impl_->latest, {}, EncodeTake(stick)}); }
void LwsOnlineClient::Move(int stick, const StickPose& pose, std::uint32_t seq) {
    impl_->Push({Command::Kind::Send, impl_->latest, {}, EncodeMove(stick, pose, seq)});
}
void LwsOnlineClient::EndTurn(const TurnReport& report) {
    impl_->Push({Command::Kind::Send, impl_->latest, {}, EncodeTurn(report)});
}
void LwsOnlineClient::Rematch() { impl_->Push({Command::Kind::Send, impl_->latest, {}, EncodeRematch()}); }

void LwsOnlineClient::Leave() {
    impl_->mailbox.End();
    impl_->latest = -1;  // stops a call under way
    impl_->Push({Command::Kind::Leave, -1, {}, {}});
}

}  // namespace st
