/*
 * Makes a random player id, checks the form of a name, and reads and writes the player's id, token
 * and name in the preference store. Nothing is cached in the object, so BoardPlayers made on the
 * spot over the same store see the same player.
 */
#include "boards/BoardPlayer.h"

#include <array>
#include <random>

#include "runtime/PreferenceStore.h"

namespace st {

namespace {
bool LetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
}  // namespace

std::string MakePlayerId() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::random_device device;
    std::array<unsigned char, 16> bytes{};
    for (auto& b : bytes) b = static_cast<unsigned char>(device() & 0xFF);
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (unsigned char b : bytes) {
        bits = (bits << 8) | b;
        count += 8;
        // Each byte adds 8 bits and each character takes the top 6, so the first byte leaves 2
        // over; the 16 bytes give 21 characters here, with 2 bits left.
        while (count >= 6) {
            count -= 6;
            out += kAlphabet[(bits >> count) & 63];
        }
    }
    // The last 2 bits are shifted up by 4 to fill a group of six, which gives the 22nd character;
    // no "=" padding follows.
    if (count > 0) out += kAlphabet[(bits << (6 - count)) & 63];
    return out;
}

std::string NameFormProblem(std::string_view name) {
    if (name.size() < 3 || name.size() > 16) return "a name is 3 to 16 characters";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (!LetterOrDigit(c) && c != ' ' && c != '_' && c != '-' && c != '.')
            return "a name holds letters, digits, spaces and _ - . only";
        if (c == ' ' && i > 0 && name[i - 1] == ' ') return "a name has no two spaces in a row";
    }
    if (!LetterOrDigit(name.front()) || !LetterOrDigit(name.back()))
        return "a name begins and ends with a letter or digit";
    return {};
}

std::string BoardPlayer::Id() {
    std::string id = prefs_.GetString(kIdKey);
    if (id.empty()) {
        id = MakePlayerId();
        prefs_.SetString(kIdKey, id);
    }
    return id;
}

// The token and name stay as they are until Keep overwrites them.
void BoardPlayer::NewId() { prefs_.DeleteKey(kIdKey); }

std::string BoardPlayer::Token() const { return prefs_.GetString(kTokenKey); }

std::string BoardPlayer::Name() const { return prefs_.GetString(kNameKey); }

void BoardPlayer::Keep(std::string_view name, std::string_view token) {
    prefs_.SetString(kTokenKey, token);
    prefs_.SetString(kNameKey, name);
}

}  // namespace st
