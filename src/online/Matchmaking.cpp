/*
 * Builds the paths and JSON bodies of the matchmaking calls and checks what comes back.
 * ReadReservation turns an HTTP status and body into either a Reservation whose ids and room
 * address have passed their checks, or a refusal in one line. RoomSocketPath then forms the
 * WebSocket path from the ids, joining them unescaped, which is why they are held to a plain
 * alphabet first.
 */
#include "online/Matchmaking.h"

#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

namespace st {

namespace {

bool HostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    return true;
}

// Splits at the last colon, and the port must use up all the rest: "play:80" gives host "play" and
// port 80, while "play:", "play:80x" and "play:70000" give none.
std::optional<ServerAddress> HostPort(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto host = text.substr(0, colon), digits = text.substr(colon + 1);
    int port = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || port < 1 || port > 65535 ||
        !HostName(host))
        return std::nullopt;
    return ServerAddress{std::string(host), port};
}

// Each byte outside printable ASCII becomes '?', so the result stays one line; at most `max` bytes
// are read.
std::string Printable(std::string_view s, std::size_t max) {
    std::string out;
    for (char c : s.substr(0, max)) out += (c >= 0x20 && c <= 0x7e) ? c : '?';
    return out;
}

std::string RefusalLine(int code, const std::string& message) {
    switch (code) {
        case 4211: return "no room to join";
        case 4212:
            return message.find("locked") != std::string::npos ? "that room is full or its game has begun"
                                                               : "no room has that code";
        case 4214: return "the seat is no longer held";
        case 4403: return "the server does not take players from this page";
        case 4503: return "matchmaking is unavailable: the server cannot reach its Redis";
        default: return "the server refused: " + Printable(message, 120);
    }
}

}  // namespace

std::optional<ServerAddress> ParseServerUrl(std::string_view url) {
    constexpr std::string_view scheme = "http://";
    if (url.substr(0, scheme.size()) != scheme) return std::nullopt;
    url.remove_prefix(scheme.size());
    // One closing slash is allowed. With a longer path, as in "play:80/x", HostPort refuses the
    // port.
    if (!url.empty() && url.back() == '/') url.remove_suffix(1);
    return HostPort(url);
}

SeatRequest QuickMatchRequest() { return {"/matchmake/joinOrCreate/classic", "{}"}; }
SeatRequest CreateRoomRequest() { return {"/matchmake/create/classic", R"({"private":true})"}; }
SeatRequest JoinRoomRequest(std::string_view code) { return {"/matchmake/joinById/" + std::string(code), "{}"}; }
SeatRequest ReconnectRequest(std::string_view roomId, std::string_view token) {
    // dump() adds the quoting and escaping the token may need.
    return {"/matchmake/reconnect/" + std::string(roomId), nlohmann::json{{"reconnectionToken", token}}.dump()};
}

// The length is counted after the spaces are dropped: "ab cd ef" becomes "ABCDEF", while "abcdeo"
// has six letters too but is refused for its O.
std::optional<std::string> RoomCodeFromTyped(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == ' ') continue;
        code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (code.size() != 6) return std::nullopt;
    for (char c : code)
        if (std::string_view("ABCDEFGHJKMNPRSTVWXYZ").find(c) == std::string_view::npos) return std::nullopt;
    return code;
}

bool PlainId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

std::variant<Reservation, SeatRefusal> ReadReservation(long status, std::string_view body) {
    if (status == 503 && body.empty()) return SeatRefusal{0, "the server is going down"};
    // With exceptions off, a body that is not JSON comes back as a discarded value, caught below.
    const auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return SeatRefusal{0, "the server's answer (HTTP " + std::to_string(status) + ") is not one it gives"};
    // Looked at before the status, so a refusal keeps the server's own code whatever HTTP status
    // carries it.
    if (json.contains("error")) {
        const auto& code = json.contains("code") ? json["code"] : nlohmann::json();
        const auto& error = json["error"];
        return SeatRefusal{code.is_number_integer() ? code.get<int>() : 0,
                           RefusalLine(code.is_number_integer() ? code.get<int>() : 0,
                                       error.is_string() ? error.get<std::string>() : std::string())};
    }
    // A missing key or a value of another type reads as an empty string, which PlainId and
    // HostPort then refuse.
    const auto text = [](const nlohmann::json& j, const char* key) {
        return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
    };
    if (status != 200 || !json.contains("room") || !json["room"].is_object())
        return SeatRefusal{0, "the server's answer (HTTP " + std::to_string(status) + ") holds no seat"};
    const auto& room = json["room"];
    Reservation r{text(room, "roomId"), text(json, "sessionId"), text(room, "processId"), {}};
    const auto address = HostPort(text(room, "publicAddress"));
    if (!PlainId(r.roomId) || !PlainId(r.sessionId) || !PlainId(r.processId) || !address)
        return SeatRefusal{0, "the server's seat reservation is malformed"};
    r.room = *address;
    return r;
}

std::string RoomSocketPath(const Reservation& r, std::string_view token) {
    std::string path = "/" + r.processId + "/" + r.roomId + "?sessionId=" + r.sessionId;
    // An empty token means a first joining, so the parameter is left out.
    if (!token.empty()) path += "&reconnectionToken=" + std::string(token);
    return path;
}

}  // namespace st
