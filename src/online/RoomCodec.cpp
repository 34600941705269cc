/*
 * Turns room messages into binary frames and back. Outgoing messages go through FrameWriter, which
 * puts down the code byte and the type before the fields. Incoming ones enter at
 * DecodeServerFrame, which picks a reader by the first byte and unpacks room messages under size
 * limits. ReadMessage then pulls the fields through a Reader that remembers the first one to fail.
 * The accessors under it refuse a wrong type or range, so a message becomes an event only once the
 * fields it needs have passed.
 */
#include "online/RoomCodec.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <optional>
#include <string_view>

#include "online/MsgpackHeaders.h"
#include "online/PoseHash.h"

namespace st {

namespace {

class FrameWriter {
public:
    // The code byte goes in raw, ahead of anything packed: it is not part of the MessagePack data,
    // which starts with the type.
    explicit FrameWriter(std::string_view type) : packer_(buffer_) {
        const char code = static_cast<char>(ProtocolCode::RoomData);
        buffer_.write(&code, 1);
        Str(type);
    }
    msgpack::packer<msgpack::sbuffer>& operator*() { return packer_; }
    void Str(std::string_view s) {
        packer_.pack_str(static_cast<std::uint32_t>(s.size()));
        packer_.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
    }
    // Copies the buffer, so the frame stays valid after the writer is gone, even a temporary one
    // as in EncodeRematch.
    Frame Take() const {
        const auto* data = reinterpret_cast<const std::uint8_t*>(buffer_.data());
        return Frame(data, data + buffer_.size());
    }

private:
    // Must stay above packer_, which is constructed over it: members are initialised in the order
    // they are declared.
    msgpack::sbuffer buffer_;
    msgpack::packer<msgpack::sbuffer> packer_;
};

// ---- Reading: every accessor says "no" rather than guess.

using Object = msgpack::object;

// Expects a map; callers check the type first, since the union is read without asking. With
// duplicate keys the first wins, and the pointer lives only as long as the unpacked object.
const Object* Field(const Object& map, std::string_view key) {
    for (std::uint32_t i = 0; i < map.via.map.size; ++i) {
        const auto& kv = map.via.map.ptr[i];
        if (kv.key.type == msgpack::type::STR && std::string_view(kv.key.via.str.ptr, kv.key.via.str.size) == key)
            return &kv.val;
    }
    return nullptr;
}

std::optional<std::int64_t> Integer(const Object* o, std::int64_t min, std::int64_t max) {
    if (!o) return std::nullopt;
    std::int64_t v = 0;
    if (o->type == msgpack::type::POSITIVE_INTEGER) {
        // Compared while still unsigned: 2^63 against a max of 1 stops here, where casting first
        // would have made it negative.
        if (o->via.u64 > static_cast<std::uint64_t>(max)) return std::nullopt;
        v = static_cast<std::int64_t>(o->via.u64);
    } else if (o->type == msgpack::type::NEGATIVE_INTEGER) {
        v = o->via.i64;
    } else {
        return std::nullopt;
    }
    if (v < min || v > max) return std::nullopt;
    return v;
}

// Integers count as numbers too, since a sender may pack a whole 1.0 as 1. A NaN has to stop here:
// in a position it would pass ReadPose's range test, as comparisons with it are false.
std::optional<double> Number(const Object& o) {
    switch (o.type) {
        case msgpack::type::POSITIVE_INTEGER: return static_cast<double>(o.via.u64);
        case msgpack::type::NEGATIVE_INTEGER: return static_cast<double>(o.via.i64);
        case msgpack::type::FLOAT32:
        case msgpack::type::FLOAT64:
            if (!std::isfinite(o.via.f64)) return std::nullopt;
            return o.via.f64;
        default: return std::nullopt;
    }
}

std::optional<bool> Bool(const Object* o) {
    if (!o || o->type != msgpack::type::BOOLEAN) return std::nullopt;
    return o->via.boolean;
}

std::optional<std::string> Text(const Object* o, std::size_t maxBytes) {
    if (!o || o->type != msgpack::type::STR || o->via.str.size > maxBytes) return std::nullopt;
    std::string s(o->via.str.ptr, o->via.str.size);
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7e) return std::nullopt;  // the server's texts are plain ASCII
    return s;
}

std::optional<std::string> OneOf(const Object* o, std::initializer_list<std::string_view> allowed) {
    auto s = Text(o, 16);
    if (!s) return std::nullopt;
    for (auto a : allowed)
        if (*s == a) return s;
    return std::nullopt;
}

// Seven numbers: a position within the tower's reach and a unit quaternion, as the server checks.
bool ReadPose(const Object* items, float* out) {
    double norm = 0;
    for (int k = 0; k < 7; ++k) {
        auto v = Number(items[k]);
        // The component bound is exact: 1.001 fails here although the length test below would let
        // it pass.
        if (!v || std::abs(*v) > (k < 3 ? 1000.0 : 1.0)) return false;
        if (k >= 3) norm += *v * *v;
        out[k] = static_cast<float>(*v);
    }
    // Measured on the length, not its square: 0, 0, 0, 0.98 misses by 0.02 and fails, while 0, 0,
    // 0, 0.995 misses by 0.005 and passes. The values are not normalised.
    return std::abs(std::sqrt(norm) - 1.0) <= 0.01;
}

std::optional<StickPose> Pose(const Object* o) {
    if (!o || o->type != msgpack::type::ARRAY || o->via.array.size != 7) return std::nullopt;
    StickPose pose{};
    if (!ReadPose(o->via.array.ptr, pose.data())) return std::nullopt;
    return pose;
}

// The count must match the tower exactly, 378 numbers for 54 sticks, and is checked before the
// vector is allocated.
std::optional<std::vector<float>> Poses(const Object* o, int sticks) {
    if (!o || o->type != msgpack::type::ARRAY || o->via.array.size != static_cast<std::uint32_t>(7 * sticks))
        return std::nullopt;
    std::vector<float> poses(o->via.array.size);
    for (int i = 0; i < sticks; ++i)
        if (!ReadPose(o->via.array.ptr + 7 * i, poses.data() + 7 * i)) return std::nullopt;
    return poses;
}

template <std::size_t N>
std::optional<std::array<std::int64_t, N>> Integers(const Object* o, std::int64_t min, std::int64_t max) {
    if (!o || o->type != msgpack::type::ARRAY || o->via.array.size != N) return std::nullopt;
    std::array<std::int64_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        auto v = Integer(&o->via.array.ptr[i], min, max);
        if (!v) return std::nullopt;
        out[i] = *v;
    }
    return out;
}

// Being below 2,147,483,647, it also keeps the casts to int in Reader::Int and ReadMatch lossless.
constexpr std::int64_t kCount = 1'000'000'000;  // games, turns, scores: far above any real room
constexpr std::int64_t kUint32 = 0xffffffffLL;
constexpr std::int64_t kSeconds = 24 * 3600;

// Lets a message be read straight through without a test after each field: a failed one yields T{}
// and leaves its name in failed. Values read mean nothing until failed has been found empty. The
// map is held by reference and must outlive the reader.
struct Reader {
    const Object& map;
    int sticks;
    std::string failed;  // the first field that did not pass

    template <class T>
    T Need(std::optional<T> v, const char* name) {
        if (!v && failed.empty()) failed = name;
        return v ? std::move(*v) : T{};
    }
    int Int(const char* name, std::int64_t min, std::int64_t max) {
        return static_cast<int>(Need(Integer(Field(map, name), min, max), name));
    }
    std::int64_t Long(const char* name, std::int64_t min, std::int64_t max) {
        return Need(Integer(Field(map, name), min, max), name);
    }
    bool Flag(const char* name) { return Need(Bool(Field(map, name)), name); }
    int Seat(const char* name = "seat") { return Int(name, 0, 1); }
    int Stick(const char* name = "stick") { return Int(name, 0, sticks - 1); }
};

SeatPresence Presence(const std::string& s) {
    if (s == "present") return SeatPresence::Present;
    if (s == "away") return SeatPresence::Away;
    if (s == "gone") return SeatPresence::Gone;
    return SeatPresence::Empty;
}

std::optional<MatchState> ReadMatch(Reader& r) {
    MatchState m;
    const auto phase = r.Need(OneOf(Field(r.map, "phase"), {"waiting", "playing", "over"}), "phase");
    m.phase = phase == "playing" ? MatchPhase::Playing : phase == "over" ? MatchPhase::Over : MatchPhase::Waiting;
    m.game = r.Int("game", 0, kCount);
    m.seed = static_cast<std::uint32_t>(r.Long("seed", 0, kUint32));
    m.first = r.Seat("first");
    m.turn = r.Seat("turn");
    m.turnNumber = r.Int("turnNumber", 0, kCount);  // 0 until the first game
    m.started = r.Flag("started");
    const auto score = r.Need(Integers<2>(Field(r.map, "score"), 0, kCount), "score");
    const auto wins = r.Need(Integers<2>(Field(r.map, "wins"), 0, kCount), "wins");
    m.winner = r.Int("winner", -1, 1);
    m.reason = r.Need(OneOf(Field(r.map, "reason"), {"", "fell", "clock", "left", "shutdown"}), "reason");
    m.clockMs = r.Long("clockMs", 0, kSeconds * 1000);
    m.clockRunning = r.Flag("clockRunning");
    m.draining = r.Flag("draining");
    const Object* seats = Field(r.map, "seats");
    const Object* rematch = Field(r.map, "rematch");
    if (!seats || seats->type != msgpack::type::ARRAY || seats->via.array.size != 2) r.Need<int>(std::nullopt, "seats");
    if (!rematch || rematch->type != msgpack::type::ARRAY || rematch->via.array.size != 2)
        r.Need<int>(std::nullopt, "rematch");
    // Has to come before the loop, which dereferences seats and rematch and indexes two items of
    // each.
    if (!r.failed.empty()) return std::nullopt;
    for (int i = 0; i < 2; ++i) {
        m.score[i] = static_cast<int>(score[i]);
        m.wins[i] = static_cast<int>(wins[i]);
        m.seats[i] = Presence(r.Need(OneOf(&seats->via.array.ptr[i], {"present", "away", "gone", "empty"}), "seats"));
        m.rematch[i] = r.Need(Bool(&rematch->via.array.ptr[i]), "rematch");
    }
    if (!r.failed.empty()) return std::nullopt;
    return m;
}

bool RoomCodeShape(const std::string& code);

ServerFrame ReadMessage(std::string_view type, const Object* payload, int sticks) {
    // Unknown types are sorted out before the payload is looked at, so a new message is skipped as
    // UnknownMessage whether or not it has fields.
    if (type != "hello" && type != "match" && type != "take" && type != "move" && type != "turn" && type != "waiting" &&
        type != "refused" && type != "shutdown")
        return UnknownMessage{std::string(type)};
    if (!payload || payload->type != msgpack::type::MAP)
        return DecodeFailure{"\"" + std::string(type) + "\" without its fields"};
    // Without the tower's size, stick indices and pose counts have no bounds. A hello is exempt
    // because it brings its own.
    if (type != "hello" && sticks <= 0) return DecodeFailure{"\"" + std::string(type) + "\" before \"hello\""};
    Reader r{*payload, sticks, {}};
    OnlineEvent event;
    if (type == "hello") {
        HelloEvent h;
        h.seat = r.Seat();
        h.roomId = r.Need(Text(Field(r.map, "roomId"), 64), "roomId");
        h.code = r.Need(Text(Field(r.map, "code"), 16), "code");
        h.sticks = r.Int("sticks", 1, kMaxSticks);
        h.turnSeconds = r.Int("turnSeconds", 1, kSeconds);
        h.reconnectSeconds = r.Int("reconnectSeconds", 0, kSeconds);
        if (r.failed.empty() && h.roomId.empty()) r.failed = "roomId";
        if (r.failed.empty() && !h.code.empty() && !RoomCodeShape(h.code)) r.failed = "code";
        // The key is required: nil says there is no tower, while a missing key is a failure.
        const Object* tower = Field(r.map, "tower");
        if (!tower) {
            r.Need<int>(std::nullopt, "tower");
        } else if (tower->type == msgpack::type::MAP && r.failed.empty()) {
            // Uses h.sticks, as the sticks argument may still be 0. The branch runs only with
            // r.failed empty, so h.sticks is within 1 to kMaxSticks.
            Reader t{*tower, h.sticks, {}};
            TowerSnapshot snap;
            snap.turn = t.Int("turn", 1, kCount);
            snap.poses = t.Need(Poses(Field(t.map, "poses"), h.sticks), "poses");
            snap.hash = static_cast<std::uint32_t>(t.Long("hash", 0, kUint32));
            // Named by newer servers only.
            if (Field(t.map, "seat")) snap.seat = t.Seat();
            if (Field(t.map, "fell")) snap.fell = t.Flag("fell");
            // With fell set, a stick of -1 is accepted and the default -1 stays. Without it, -1
            // goes to t.Stick(), which fails it. This needs fell to be read first.
            if (const Object* stick = Field(t.map, "stick"); stick && !(snap.fell && Integer(stick, -1, -1)))
                snap.stick = t.Stick();
            if (!t.failed.empty()) r.failed = "tower." + t.failed;
            h.tower = std::move(snap);
        } else if (tower->type != msgpack::type::NIL) {
            r.Need<int>(std::nullopt, "tower");
        }
        event = std::move(h);
    } else if (type == "match") {
        auto m = ReadMatch(r);
        if (m) event = MatchEvent{*m};
    } else if (type == "take") {
        // Braced initialisers are evaluated left to right, so with both fields bad the seat is the
        // one reported.
        event = TakeEvent{r.Seat(), r.Stick()};
    } else if (type == "move") {
        MoveEvent m;
        m.seat = r.Seat();
        m.stick = r.Stick();
        m.pose = r.Need(Pose(Field(r.map, "pose")), "pose");
        m.seq = static_cast<std::uint32_t>(r.Long("seq", 0, kUint32));
        event = m;
    } else if (type == "turn") {
        TurnEvent t;
        t.seat = r.Seat();
        t.turn = r.Int("turn", 1, kCount);
        t.fell = r.Flag("fell");
        // fell must be known first, as it widens the range: with 54 sticks, -1 to 53 after a fall
        // and 0 to 53 otherwise. The field is required either way.
        t.stick = t.fell ? r.Int("stick", -1, sticks - 1) : r.Stick();
        t.poses = r.Need(Poses(Field(r.map, "poses"), sticks), "poses");
        t.hash = static_cast<std::uint32_t>(r.Long("hash", 0, kUint32));
        // Hashed only when the rest has passed; the poses are already narrowed to float, the width
        // PoseHash works on.
        if (r.failed.empty() && PoseHash(t.poses) != t.hash) r.failed = "hash";
        event = std::move(t);
    } else if (type == "waiting") {
        event = WaitingEvent{r.Seat(), r.Int("seconds", 0, kSeconds)};
    } else if (type == "refused") {
        RefusedEvent e;
        e.code = r.Need(Text(Field(r.map, "code"), 32), "code");
        e.type = r.Need(Text(Field(r.map, "type"), 32), "type");
        event = e;
    } else {
        event = ShutdownEvent{r.Int("seconds", 0, kSeconds)};
    }
    if (!r.failed.empty()) return DecodeFailure{"\"" + std::string(type) + "\" with a bad \"" + r.failed + "\""};
    return event;
}

// Six capitals from an alphabet without I, L, O, Q and U; digits and lower case fail.
bool RoomCodeShape(const std::string& code) {
    if (code.size() != 6) return false;
    for (char c : code)
        if (std::string_view("ABCDEFGHJKMNPRSTVWXYZ").find(c) == std::string_view::npos) return false;
    return true;
}

// A byte-counted string of JOIN_ROOM.
std::optional<std::string> ShortString(std::span<const std::uint8_t> frame, std::size_t& at) {
    if (at >= frame.size()) return std::nullopt;
    const std::size_t n = frame[at++];
    // Subtracting cannot wrap, since at is at most the frame's size here. Bytes 5, 65, 66 claim
    // five characters with two left and fail.
    if (n > frame.size() - at) return std::nullopt;
    std::string s(frame.begin() + static_cast<std::ptrdiff_t>(at), frame.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    for (unsigned char c : s)
        if (c < 0x21 || c > 0x7e) return std::nullopt;
    return s;
}

// Starts past the code byte and must end exactly at the frame's end. An empty serializer gets
// through here; RoomSession accepts only "none".
ServerFrame ReadJoin(std::span<const std::uint8_t> frame) {
    std::size_t at = 1;
    auto token = ShortString(frame, at);
    auto serializer = ShortString(frame, at);
    if (!token || token->empty() || !serializer || at != frame.size()) return DecodeFailure{"a broken join"};
    return JoinFrame{*token, *serializer};
}

// The engine's own encoding: a positive fixint or cd with two bytes, little end first; then a
// fixstr or d9 with a length byte.
ServerFrame ReadError(std::span<const std::uint8_t> frame) {
    std::size_t at = 1;
    int code = 0;
    if (at < frame.size() && frame[at] <= 0x7f) {
        code = frame[at++];
    } else if (at + 2 < frame.size() && frame[at] == 0xcd) {
        // Bytes cd 68 10 give 0x68 + 0x1000 = 4200. Standard MessagePack puts the high byte first
        // and would read the same bytes as 26640, so this frame cannot go through msgpack::unpack.
        code = frame[at + 1] | (frame[at + 2] << 8);
        at += 3;
    } else {
        return DecodeFailure{"a broken error"};
    }
    std::size_t n = 0;
    if (at < frame.size() && (frame[at] & 0xe0) == 0xa0) {
        n = frame[at++] & 0x1f;
    } else if (at + 1 < frame.size() && frame[at] == 0xd9) {
        n = frame[at + 1];
        at += 2;
    } else {
        return DecodeFailure{"a broken error"};
    }
    if (n != frame.size() - at) return DecodeFailure{"a broken error"};
    std::string message;
    for (std::size_t i = at; i < frame.size(); ++i) {
        const unsigned char c = frame[i];
        // Replaced, not refused: the rest of the reason stays readable, and RoomSession puts it in
        // the event's line.
        message += (c < 0x20 || c > 0x7e) ? '?' : static_cast<char>(c);
    }
    return ErrorFrame{code, message};
}

}  // namespace

Frame EncodeJoinAck() { return {static_cast<std::uint8_t>(ProtocolCode::JoinRoom)}; }
Frame EncodeLeave() { return {static_cast<std::uint8_t>(ProtocolCode::LeaveRoom)}; }

Frame EncodeTake(int stick) {
    FrameWriter w("take");
    (*w).pack_map(1);
    w.Str("stick");
    (*w).pack_int(stick);
    return w.Take();
}

Frame EncodeMove(int stick, const StickPose& pose, std::uint32_t seq) {
    FrameWriter w("move");
    (*w).pack_map(3);
    w.Str("stick");
    (*w).pack_int(stick);
    w.Str("pose");
    (*w).pack_array(7);
    for (float v : pose) (*w).pack_float(v);
    w.Str("seq");
    (*w).pack_uint32(seq);
    return w.Take();
}

// The map's count has to equal the pairs written after it: poses, hash and fell, plus stick unless
// the tower fell. A count of 4 without the stick would leave the map one pair short.
Frame EncodeTurn(const TurnReport& report) {
    FrameWriter w("turn");
    (*w).pack_map(report.fell ? 3 : 4);
    if (!report.fell) {
        w.Str("stick");
        (*w).pack_int(report.stick);
    }
    w.Str("poses");
    (*w).pack_array(static_cast<std::uint32_t>(report.poses.size()));
    for (float v : report.poses) (*w).pack_float(v);
    w.Str("hash");
    (*w).pack_uint32(PoseHash(report.poses));
    w.Str("fell");
    if (report.fell)
        (*w).pack_true();
    else
        (*w).pack_false();
    return w.Take();
}

// Nothing follows the type: this message has no payload, not even an empty map.
Frame EncodeRematch() { return FrameWriter("rematch").Take(); }

ServerFrame DecodeServerFrame(std::span<const std::uint8_t> frame, int sticks) {
    if (frame.empty()) return DecodeFailure{"an empty frame"};
    if (frame.size() > kMaxFrameBytes) return DecodeFailure{"a frame too large"};
    switch (static_cast<ProtocolCode>(frame[0])) {
        case ProtocolCode::JoinRoom: return ReadJoin(frame);
        case ProtocolCode::Error: return ReadError(frame);
        case ProtocolCode::RoomData: break;
        default: return DecodeFailure{"an unknown frame " + std::to_string(frame[0])};
    }
    // Caps the arrays the unpacker accepts: 378 items for a tower of 54, 21,000 while the size is
    // unknown. A later hello is held to the current tower's cap.
    const int limit = sticks > 0 ? sticks : kMaxSticks;
    // No bins, no extensions, shallow: a server's frame that asks for more is refused unread.
    const msgpack::unpack_limit limits(static_cast<std::size_t>(7 * limit), 32, 256, 0, 0, 4);
    // msgpack throws on truncated input and on an exceeded limit; the catch below makes both a
    // DecodeFailure.
    try {
        const auto* data = reinterpret_cast<const char*>(frame.data());
        std::size_t at = 1;
        const msgpack::object_handle type = msgpack::unpack(data, frame.size(), at, nullptr, nullptr, limits);
        if (type->type != msgpack::type::STR || type->via.str.size == 0 || type->via.str.size > 31)
            return DecodeFailure{"a room message without a type"};
        const std::string name(type->via.str.ptr, type->via.str.size);
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
                return DecodeFailure{"a room message with a type of other characters"};
        // A null payload means none came, which ReadMessage reports for the types it knows.
        if (at == frame.size()) return ReadMessage(name, nullptr, sticks);
        const msgpack::object_handle payload = msgpack::unpack(data, frame.size(), at, nullptr, nullptr, limits);
        if (at != frame.size()) return DecodeFailure{"bytes after \"" + name + "\""};
        // The result copies its strings and poses, so it outlives payload, which owns the unpacked
        // objects.
        return ReadMessage(name, &payload.get(), sticks);
    } catch (const std::exception&) {
        return DecodeFailure{"a room message that is not MessagePack"};
    }
}

}  // namespace st
