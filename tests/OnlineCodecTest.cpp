// The room's frames both ways, the seat reservations and the pose hash, without a server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <variant>

#include "online/Matchmaking.h"
#include "online/PoseHash.h"
#include "online/RoomCodec.h"
#include "online/RoomSession.h"

namespace st {
namespace {

using json = nlohmann::json;
using namespace std::literals;

// Takes ints so that hex values and character literals can stand in one list; each is narrowed to
// a byte.
Frame Bytes(std::initializer_list<int> bytes) {
    Frame f;
    for (int b : bytes) f.push_back(static_cast<std::uint8_t>(b));
    return f;
}

// The frame is first filled with the code and then overwritten from its second byte on, which
// leaves the code in front. Callers pass sv literals because some texts hold a zero byte, where a
// plain C string would end.
Frame Text(std::uint8_t code, std::string_view s) {
    Frame f(1 + s.size(), code);
    std::copy(s.begin(), s.end(), f.begin() + 1);
    return f;
}

// A room message as the server writes it: the type, then the payload, in MessagePack.
Frame Message(const std::string& type, const json* payload) {
    // Type and payload are two MessagePack values back to back, with no map or array around them.
    // A null payload pointer leaves the type alone in the frame, which is not the same as sending
    // a JSON null.
    Frame f = json::to_msgpack(json(type));
    f.insert(f.begin(), static_cast<std::uint8_t>(ProtocolCode::RoomData));
    if (payload) {
        const Frame body = json::to_msgpack(*payload);
        f.insert(f.end(), body.begin(), body.end());
    }
    return f;
}
// Lets callers pass a json directly. A literal nullptr still picks the pointer overload above, so
// Message("shutdown", nullptr) builds a frame with no payload.
Frame Message(const std::string& type, const json& payload) { return Message(type, &payload); }

constexpr int kSticks = 3;

// Seven numbers a stick: a position, then a unit quaternion with w last. The sticks lie at x =
// -0.7, 0 and 0.7, each turned 45 degrees about y, since 0.38268 and 0.92388 are the sine and
// cosine of 22.5 degrees.
json TowerPoses() {
    json poses = json::array();
    for (int i = 0; i < kSticks; ++i)
        for (double v : {0.7 * (i - 1), 0.375, 0.0, 0.0, 0.3826834323650898, 0.0, 0.9238795325112867})
            poses.push_back(v);
    return poses;
}

// The numbers are narrowed to single precision before hashing, because PoseHash works on floats;
// 0.3826834323650898, for one, has no exact float.
std::uint32_t HashOf(const json& poses) {
    std::vector<float> singles;
    for (double v : poses) singles.push_back(static_cast<float>(v));
    return PoseHash(singles);
}

// A valid hello for a room with no tower yet. It and the three builders below return a fresh json
// each time, so a test can spoil one field without touching the others.
json Hello() {
    return {{"seat", 1},         {"roomId", "EHNTYJ"},     {"code", "EHNTYJ"}, {"sticks", kSticks},
            {"turnSeconds", 60}, {"reconnectSeconds", 30}, {"tower", nullptr}};
}
// The two seats differ in score, presence and rematch, so a decoder that swapped them would be
// noticed. The seed is the largest 32-bit value, which a signed int could not hold.
json Match() {
    return {{"phase", "playing"},
            {"game", 1},
            {"seed", 4294967295u},
            {"first", 0},
            {"turn", 1},
            {"turnNumber", 2},
            {"started", false},
            {"score", {1, 0}},
            {"wins", {0, 0}},
            {"winner", -1},
            {"reason", ""},
            {"clockMs", 59000},
            {"clockRunning", true},
            {"seats", {"present", "away"}},
            {"rematch", {false, true}},
            {"draining", false}};
}
// The hash is taken from these very poses. A test that changes one of the two and not the other
// makes a frame whose parts disagree.
json Turn() {
    json poses = TowerPoses();
    return {{"seat", 0}, {"turn", 3}, {"stick", 2}, {"poses", poses}, {"hash", HashOf(poses)}, {"fell", false}};
}
json Move() { return {{"seat", 0}, {"stick", 1}, {"pose", {0.5, 1, -2, 0, 0, 0, 1}}, {"seq", 7}}; }

// A ServerFrame holds an OnlineEvent, which is a variant itself, so two steps are needed. A wrong
// kind throws at either step and fails the test. The event is returned by value; callers that bind
// it to a const reference keep it alive for their scope.
template <class T>
T As(const ServerFrame& frame) {
    const auto* event = std::get_if<OnlineEvent>(&frame);
    if (!event) throw std::runtime_error("not a room event");
    return std::get<T>(*event);
}

TEST(OnlineCodecTest, ClientFramesAreTheEnginesBytes) {
    EXPECT_EQ(EncodeJoinAck(), Bytes({0x0a}));
    EXPECT_EQ(EncodeLeave(), Bytes({0x0c}));
    // After the code byte 0x0d, 0xa4 announces a string of 4 bytes, 0x81 a map of one pair, 0xa5 a
    // string of 5 bytes, and 0x04 is the number itself. A rematch is the type alone, with no
    // payload after it.
    EXPECT_EQ(EncodeTake(4), Bytes({0x0d, 0xa4, 't', 'a', 'k', 'e', 0x81, 0xa5, 's', 't', 'i', 'c', 'k', 0x04}));
    EXPECT_EQ(EncodeRematch(), Text(0x0d, "\xa7rematch"sv));
}

TEST(OnlineCodecTest, MoveAndTurnCarryWhatTheServerChecks) {
    // Skips the code byte, the string's header byte and the type itself: for "move" the payload
    // starts at byte 6. The header is 0xa0 plus the length, a form that holds for types under 32
    // bytes. from_msgpack throws on bytes left over, so the payload must also end the frame.
    const auto payload = [](const Frame& f, const char* type) {
        const std::size_t typeBytes = 1 + std::strlen(type);
        EXPECT_EQ(f[1], 0xa0 + std::strlen(type));
        return json::from_msgpack(std::vector<std::uint8_t>(f.begin() + 1 + typeBytes, f.end()));
    };
    // 1.5 is exact in single precision, so the poses compare equal without a tolerance. The
    // sequence number is above 2^31 and would turn negative if it went through a signed 32-bit
    // int.
    const json move = payload(EncodeMove(5, {1.5f, 2, 3, 0, 0, 0, 1}, 4000000000u), "move");
    EXPECT_EQ(move, json::parse(R"({"stick":5,"pose":[1.5,2,3,0,0,0,1],"seq":4000000000})"));

    std::vector<float> poses(7 * kSticks, 0.25f);
    const json landed = payload(EncodeTurn({2, poses, false}), "turn");
    EXPECT_EQ(landed["stick"], 2);
    EXPECT_EQ(landed["fell"], false);
    EXPECT_EQ(landed["hash"], PoseHash(poses));
    EXPECT_EQ(landed["poses"].size(), poses.size());
    const json fell = payload(EncodeTurn({2, poses, true}), "turn");
    EXPECT_FALSE(fell.contains("stick"));  // the server refuses a stick with a fall
    EXPECT_EQ(fell["fell"], true);
}

// Values from the server's own hashPoses (server/src/ClientMessages.js) for the same numbers.
TEST(OnlineCodecTest, PoseHashMatchesTheServers) {
    // Besides an ordinary pose, the rows take an empty list, negative zeros, and numbers such as
    // 1.0 / 3 that no float holds exactly. Both sides must round them and treat the zeros' signs
    // alike, or the hashes differ for the same tower.
    const struct {
        std::vector<double> poses;
        std::uint32_t hash;
    } cases[] = {
        {{}, 2166136261u},
        {{0, 0.375, 0, 0, 0.3826834323650898, 0, 0.9238795325112867}, 3024880176u},
        {{-0.0, 1, -0.0, 0, 0, -0.0, 1}, 1331828453u},
        {{0.1, -2.5e-8, 999.9999, 1.0 / 3, -0.7071067811865476, 0, 0.7071067811865476}, 156923968u},
    };
    for (const auto& c : cases) {
        std::vector<float> singles(c.poses.begin(), c.poses.end());
        EXPECT_EQ(PoseHash(singles), c.hash) << singles.size();
    }
}

TEST(OnlineCodecTest, ReadsTheServersFrames) {
    // Token and serializer each follow a length byte: 9 for "o0e8AHROT", 4 for "none". The last
    // argument is the tower's stick count, 0 as long as no hello has told it.
    const auto join = DecodeServerFrame(Text(0x0a, "\x09o0e8AHROT\x04none"sv), 0);
    EXPECT_EQ(std::get<JoinFrame>(join).token, "o0e8AHROT");
    EXPECT_EQ(std::get<JoinFrame>(join).serializer, "none");

    // Code 0 is a zero byte, so the literal needs sv. 0xb9 is 0xa0 + 25, the length of the
    // message.
    const auto expired = DecodeServerFrame(Text(0x0b, "\x00\xb9seat reservation expired."sv), 0);
    EXPECT_EQ(std::get<ErrorFrame>(expired).code, 0);
    EXPECT_EQ(std::get<ErrorFrame>(expired).message, "seat reservation expired.");
    // 0xcd announces a 16-bit number: 0x74 then 0x10 is 0x1074, or 4212. 0xd9 announces a string
    // whose length is the next byte, 3. The literal is split there because "\x03abc" would be read
    // as one long hex escape.
    const auto locked = DecodeServerFrame(Text(0x0b,
                                               "\xcd\x74\x10\xd9\x03"
                                               "abc"sv),
                                          0);
    EXPECT_EQ(std::get<ErrorFrame>(locked).code, 4212);  // little end first, unlike MessagePack

    // Decoded with a stick count of 0, since the hello itself brings the count that later messages
    // are checked against.
    const auto& hello = As<HelloEvent>(DecodeServerFrame(Message("hello", Hello()), 0));
    EXPECT_EQ(hello.seat, 1);
    EXPECT_EQ(hello.code, "EHNTYJ");
    EXPECT_EQ(hello.sticks, kSticks);
    EXPECT_FALSE(hello.tower);
    json back = Hello();
    // A player who returns gets the standing tower with its hash. The hash has to match the poses
    // here as well as in a turn.
    back["tower"] = {{"turn", 4}, {"poses", TowerPoses()}, {"hash", HashOf(TowerPoses())}};
    const auto& returning = As<HelloEvent>(DecodeServerFrame(Message("hello", back), 0));
    ASSERT_TRUE(returning.tower);
    EXPECT_EQ(returning.tower->poses.size(), 7u * kSticks);
    EXPECT_EQ(returning.tower->stick, -1) << "a server that does not say";
    // Who played the last turn and what it put on top, as newer servers say; a fall names no stick.
    back["tower"].update({{"seat", 0}, {"stick", kSticks - 1}, {"fell", false}});
    const auto& told = As<HelloEvent>(DecodeServerFrame(Message("hello", back), 0));
    ASSERT_TRUE(told.tower);
    EXPECT_EQ(told.tower->seat, 0);
    EXPECT_EQ(told.tower->stick, kSticks - 1);
    back["tower"].update({{"stick", -1}, {"fell", true}});
    const auto& fallen = As<HelloEvent>(DecodeServerFrame(Message("hello", back), 0));
    ASSERT_TRUE(fallen.tower);
    EXPECT_TRUE(fallen.tower->fell);
    EXPECT_EQ(fallen.tower->stick, -1);

    // The reference is bound to a member of a temporary, which keeps the whole event alive to the
    // end of the scope. From here on the frames are decoded with the stick count the hello gave.
    const auto& match = As<MatchEvent>(DecodeServerFrame(Message("match", Match()), kSticks)).state;
    EXPECT_EQ(match.phase, MatchPhase::Playing);
    EXPECT_EQ(match.seed, 4294967295u);
    EXPECT_EQ(match.turn, 1);
    EXPECT_EQ(match.score, (std::array<int, 2>{1, 0}));
    EXPECT_EQ(match.seats[1], SeatPresence::Away);
    EXPECT_TRUE(match.rematch[1]);

    const auto& move = As<MoveEvent>(DecodeServerFrame(Message("move", Move()), kSticks));
    EXPECT_EQ(move.pose[2], -2.0f);
    EXPECT_EQ(move.seq, 7u);
    const auto& turn = As<TurnEvent>(DecodeServerFrame(Message("turn", Turn()), kSticks));
    EXPECT_EQ(turn.stick, 2);
    EXPECT_EQ(PoseHash(turn.poses), turn.hash);
    // Stick -1 is accepted together with a fall, while a take of stick -1 is refused in the next
    // test.
    json fell = Turn();
    fell["fell"] = true;
    fell["stick"] = -1;
    EXPECT_EQ(As<TurnEvent>(DecodeServerFrame(Message("turn", fell), kSticks)).stick, -1);
    const auto& waiting =
        As<WaitingEvent>(DecodeServerFrame(Message("waiting", json{{"seat", 0}, {"seconds", 29}}), kSticks));
    EXPECT_EQ(waiting.seconds, 29);
    const auto& refused = As<RefusedEvent>(
        DecodeServerFrame(Message("refused", json{{"code", "not-your-turn"}, {"type", "take"}}), kSticks));
    EXPECT_EQ(refused.code, "not-your-turn");
    // A well-formed message of a type the decoder does not know is an UnknownMessage and not a
    // DecodeFailure, so a caller can tell it from a broken frame.
    EXPECT_TRUE(std::holds_alternative<UnknownMessage>(DecodeServerFrame(Message("later", json::object()), kSticks)));
}

// A hostile or broken server: every one of these is refused, none throws or crashes.
TEST(OnlineCodecTest, RefusesMalformedFrames) {
    // Works on its own copy of j. A discarded value means "remove the key"; null could not say
    // that, because null is itself a value a field may have, as the tower in Hello does.
    const auto with = [](json j, const char* key, json value) {
        if (value.is_discarded())
            j.erase(key);
        else
            j[key] = std::move(value);
        return j;
    };
    const json gone = json::value_t::discarded;
    // JSON text has no NaN, but a MessagePack float carries it, so it can reach the decoder in a
    // pose.
    const double nan = std::nan("");
    Frame huge{0x0d, 0xa4, 'm', 'o', 'v', 'e', 0xdd, 0xff, 0xff, 0xff, 0xff};  // an array of 4 billion, announced
    // 0x91 opens an array of one element, a hundred times over, and the final 0x00 fills the
    // innermost. The encoding is therefore complete, and the refusal cannot come from data running
    // out.
    Frame deep = Text(0x0d, "\xa4move"sv);
    for (int i = 0; i < 100; ++i) deep.push_back(0x91);
    deep.push_back(0x00);
    Frame oversized(kMaxFrameBytes + 1, 0x0d);
    // Each row gives the stick count to decode with; 0 stands for the time before a hello. The row
    // "take before hello" differs from a good take in that count alone. With three sticks the
    // valid indices are 0 to 2, so kSticks itself is the first one past the tower.
    const struct {
        const char* what;
        Frame frame;
        int sticks;
    } cases[] = {
        {"empty", {}, kSticks},
        {"an unknown protocol code", Bytes({0x0e, 0x00}), kSticks},
        {"a join whose token runs past the end", Text(0x0a, "\x20short"sv), 0},
        {"a join with bytes after it",
         Text(0x0a,
              "\x02"
              "ab\x04nonex"sv),
         0},
        {"a join with no token", Text(0x0a, "\x00\x04none"sv), 0},
        {"an error cut short", Bytes({0x0b, 0xcd, 0x74}), 0},
        {"an error whose text is shorter than said", Text(0x0b, "\x01\xa9short"sv), 0},
        {"a room message with no type", Bytes({0x0d}), kSticks},
        {"a type that is a number", Bytes({0x0d, 0x07}), kSticks},
        {"a byte MessagePack never uses", Bytes({0x0d, 0xa4, 't', 'a', 'k', 'e', 0xc1}), kSticks},
        {"bytes after the payload",
         [] {
             // A take that is valid up to here; the single byte added after it is what makes the
             // frame wrong.
             auto f = Message("take", json{{"seat", 0}, {"stick", 1}});
             f.push_back(0);
             return f;
         }(),
         kSticks},
        {"an array announced far beyond the frame", huge, kSticks},
        {"nesting 100 deep", deep, kSticks},
        {"a frame over the cap", oversized, kSticks},
        {"a payload that is no map", Message("take", json::array({0, 1})), kSticks},
        {"take before hello", Message("take", json{{"seat", 0}, {"stick", 1}}), 0},
        {"take of a stick past the tower", Message("take", json{{"seat", 0}, {"stick", kSticks}}), kSticks},
        {"take of stick -1", Message("take", json{{"seat", 0}, {"stick", -1}}), kSticks},
        {"take of stick 1e9", Message("take", json{{"seat", 0}, {"stick", 1000000000}}), kSticks},
        {"take by seat 2", Message("take", json{{"seat", 2}, {"stick", 1}}), kSticks},
        {"take of stick 1.5", Message("take", json{{"seat", 0}, {"stick", 1.5}}), kSticks},
        {"hello without seat", Message("hello", with(Hello(), "seat", gone)), 0},
        {"hello with a tower of 10^9 sticks", Message("hello", with(Hello(), "sticks", 1000000000)), 0},
        {"hello with a code of look-alikes", Message("hello", with(Hello(), "code", "ILOQU0")), 0},
        {"hello with a room id of control bytes", Message("hello", with(Hello(), "roomId", "a\nb")), 0},
        {"hello with a tower that is a number", Message("hello", with(Hello(), "tower", 5)), 0},
        {"hello with a tower short of poses",
         Message("hello", with(Hello(), "tower", json{{"turn", 1}, {"poses", {1, 2}}, {"hash", 0}})), 0},
        {"move with 6 numbers", Message("move", with(Move(), "pose", {0, 0, 0, 0, 0, 1})), kSticks},
        {"move with NaN", Message("move", with(Move(), "pose", {nan, 0, 0, 0, 0, 0, 1})), kSticks},
        {"move 2 km away", Message("move", with(Move(), "pose", {2000, 0, 0, 0, 0, 0, 1})), kSticks},
        {"move turned by no unit quaternion", Message("move", with(Move(), "pose", {0, 0, 0, 0.5, 0, 0, 0.5})),
         kSticks},
        {"move with seq 2^32", Message("move", with(Move(), "seq", 4294967296LL)), kSticks},
        {"move with a string for a stick", Message("move", with(Move(), "stick", "1")), kSticks},
        {"turn whose hash is not its poses'", Message("turn", with(Turn(), "hash", 1)), kSticks},
        {"turn with poses for another tower",
         Message("turn", with(Turn(), "poses", json::array({0, 0, 0, 0, 0, 0, 1}))), kSticks},
        {"turn without fell", Message("turn", with(Turn(), "fell", gone)), kSticks},
        {"match in an unknown phase", Message("match", with(Match(), "phase", "paused")), kSticks},
        {"match with one score", Message("match", with(Match(), "score", {1})), kSticks},
        {"match with a seat of no known state", Message("match", with(Match(), "seats", {"present", "lurking"})),
         kSticks},
        {"match with a winner 2", Message("match", with(Match(), "winner", 2)), kSticks},
        {"match with a seed over 32 bits", Message("match", with(Match(), "seed", 1LL << 33)), kSticks},
        {"waiting with negative seconds", Message("waiting", json{{"seat", 0}, {"seconds", -1}}), kSticks},
        {"refused with a long code", Message("refused", json{{"code", std::string(100, 'x')}, {"type", ""}}), kSticks},
        {"shutdown without seconds", Message("shutdown", json::object()), kSticks},
        {"shutdown with no payload", Message("shutdown", nullptr), kSticks},
    };
    for (const auto& c : cases) {
        // Nothing catches here: an exception from the decoder would fail the test. A row that is
        // wrongly accepted prints the index of the variant it decoded to.
        const ServerFrame decoded = DecodeServerFrame(c.frame, c.sticks);
        EXPECT_TRUE(std::holds_alternative<DecodeFailure>(decoded)) << c.what << ": decoded as " << decoded.index();
    }
}

TEST(OnlineCodecTest, ReservationsAndRefusals) {
    // The socket goes to the host and port in publicAddress, while processId and roomId become its
    // path and sessionId its query. A reconnection token is added to the query when one is passed.
    const auto ok = ReadReservation(200, R"({"room":{"clients":1,"maxClients":2,"name":"classic",
        "publicAddress":"127.0.0.1:2568","processId":"wumXUK8pi","roomId":"EHNTYJ"},"sessionId":"Hc0zApcCQ"})");
    const auto& r = std::get<Reservation>(ok);
    EXPECT_EQ(r.room.port, 2568);
    EXPECT_EQ(RoomSocketPath(r), "/wumXUK8pi/EHNTYJ?sessionId=Hc0zApcCQ");
    EXPECT_EQ(RoomSocketPath(r, "tok_1"), "/wumXUK8pi/EHNTYJ?sessionId=Hc0zApcCQ&reconnectionToken=tok_1");

    // An HTTP status of 200 does not mean a seat: the body may still hold an error. Code 4212
    // stands for two refusals, told apart by the error text, "not found" or "is locked". With an
    // empty body the status decides, as for 503. The malformed rows have a space in the host, a
    // room id that would change the socket path, and a port above 65535.
    const struct {
        long status;
        const char* body;
        const char* line;  // part of the line a player reads
    } refusals[] = {
        {200, R"({"code":4212,"error":"room \"ZZZZZZ\" not found"})", "no room has that code"},
        {200, R"({"code":4212,"error":"room \"ABCDEF\" is locked"})", "full or its game has begun"},
        {200, R"({"code":4503,"error":"matchmaking unavailable"})", "cannot reach its Redis"},
        {503, "", "going down"},
        {200, "<html>", "not one it gives"},
        {200, R"({"room":{"publicAddress":"evil host:1","processId":"p","roomId":"r"},"sessionId":"s"})", "malformed"},
        {200, R"({"room":{"publicAddress":"127.0.0.1:2567","processId":"p","roomId":"../x"},"sessionId":"s"})",
         "malformed"},
        {200, R"({"room":{"publicAddress":"127.0.0.1:70000","processId":"p","roomId":"r"},"sessionId":"s"})",
         "malformed"},
        {500, R"({"room":{}})", "holds no seat"},
    };
    for (const auto& c : refusals) {
        const auto answer = ReadReservation(c.status, c.body);
        // std::get below would throw on an answer that is no refusal, so the test stops here and
        // names the body.
        ASSERT_TRUE(std::holds_alternative<SeatRefusal>(answer)) << c.body;
        EXPECT_NE(std::get<SeatRefusal>(answer).line.find(c.line), std::string::npos)
            << std::get<SeatRefusal>(answer).line;
    }
}

TEST(OnlineCodecTest, AddressesAndCodesAsTyped) {
    EXPECT_EQ(ParseServerUrl("http://127.0.0.1:2567")->Text(), "127.0.0.1:2567");
    EXPECT_EQ(ParseServerUrl("http://game.example:80/")->port, 80);
    // The port must be written out and lie within 1 to 65535, the scheme must be http, and nothing
    // may follow the port but a single slash, as in the good address above.
    for (const char* bad : {"https://127.0.0.1:2567", "http://127.0.0.1", "http://127.0.0.1:0", "http://a:99999",
                            "http://a b:1", "http://127.0.0.1:2567/x", "ws://127.0.0.1:2567"})
        EXPECT_FALSE(ParseServerUrl(bad)) << bad;
    EXPECT_EQ(RoomCodeFromTyped("ehn tyj"), "EHNTYJ");
    for (const char* bad : {"EHNTY", "EHNTYJK", "EHNTYI", "ABCDE0", "ABCDÉF", ""})
        EXPECT_FALSE(RoomCodeFromTyped(bad)) << bad;
}

// What an end of the room's connection means, by close code and by what happened before.
TEST(OnlineCodecTest, SessionJoinsAndJudgesTheEnd) {
    // In order: room id, session id, process id, then the address to connect to. The path expected
    // further down, /p1/EHNTYJ?sessionId=s1, shows where the first three go.
    Reservation seat{"EHNTYJ", "s1", "p1", {"127.0.0.1", 2567}};
    // Brings a new session to where a player sits in the room: begun, joined with token tok_1 and
    // acknowledged, then a hello and a match taken in. Game number 0 in the match stands for a
    // room whose game has not begun.
    const auto started = [&](bool gameBegun) {
        RoomSession s;
        s.Begin(seat, false);
        EXPECT_TRUE(s.OnFrame(Message("hello", Hello())).events.empty()) << "a message before the join is dropped";
        const auto joined = s.OnFrame(Text(0x0a, "\x05tok_1\x04none"sv));
        EXPECT_EQ(joined.reply, EncodeJoinAck());
        EXPECT_EQ(s.OnFrame(Message("hello", Hello())).events.size(), 1u);
        json m = Match();
        m["game"] = gameBegun ? 1 : 0;
        EXPECT_EQ(s.OnFrame(Message("match", m)).events.size(), 1u);
        return s;
    };
    // event says whether the player is told of the end, comeBack whether the seat is worth
    // returning to. Code 1006 is a socket that ended without a closing handshake; it allows a
    // return once a game has begun. The codes from 4000 up do not, and a close the player asked
    // for is silent.
    const struct {
        int code;
        bool gameBegun, leaving;
        bool event, comeBack;
        const char* line;
    } cases[] = {
        {1006, true, false, true, true, "connection lost"},
        {1006, false, false, true, false, "connection lost"},  // no seat is held before a game
        {4002, true, false, true, false, "dropped this client"},
        {4201, true, false, true, false, "went down"},
        {4000, true, false, true, false, "closed the room"},
        {4000, true, true, false, false, ""},
    };
    for (const auto& c : cases) {
        RoomSession s = started(c.gameBegun);
        const auto end = s.OnClose(c.code, "", c.leaving);
        // Stops at a mismatch; the block below reads the event only where there is one.
        ASSERT_EQ(end.event.has_value(), c.event) << c.code;
        EXPECT_EQ(end.comeBack, c.comeBack) << c.code;
        if (end.event) {
            EXPECT_NE(std::get<ConnectionLostEvent>(*end.event).line.find(c.line), std::string::npos);
        }
    }

    RoomSession back = started(true);
    // Beginning again on the same session with true keeps the token of the earlier join, so the
    // path asks for the old seat. The 1006 that follows comes before any new join and still allows
    // another try.
    back.Begin(seat, true);
    EXPECT_EQ(back.SocketPath(), "/p1/EHNTYJ?sessionId=s1&reconnectionToken=tok_1");
    EXPECT_TRUE(back.OnClose(1006, "", false).comeBack) << "the room's process may still take the seat back";

    RoomSession refused;
    refused.Begin(seat, false);
    // An error frame in place of the join gives one event at once. The close that follows would be
    // reported for a joined session, as the 4002 row above shows, but here the player would read
    // of the same refusal twice.
    const auto step = refused.OnFrame(Text(0x0b, "\x00\xb9seat reservation expired."sv));
    ASSERT_EQ(step.events.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<OnlineErrorEvent>(step.events[0]));
    EXPECT_FALSE(refused.OnClose(4002, "", false).event) << "the refusal was said already";
}

}  // namespace
}  // namespace st
