/*
 * Builds the text that describes a write to a store and leaves the logging itself to the caller.
 * Both value forms test the key before they render the value, so a secret's text does not enter
 * the result. The functions share no state and can be called in any order.
 */
#include "storage/StoreWriteLog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace st::storelog {

bool IsSecretKey(std::string_view key) {
    constexpr std::array<std::string_view, 3> kSuffixes = {"key", "token", "secret"};
    return std::any_of(kSuffixes.begin(), kSuffixes.end(), [key](std::string_view suffix) {
        if (key.size() < suffix.size()) return false;
        const std::string_view tail = key.substr(key.size() - suffix.size());
        // Only the key's side is lowered, so the suffixes above have to be written in lower case:
        // the tail "Token" of "ApiToken" matches "token".
        return std::equal(tail.begin(), tail.end(), suffix.begin(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    });
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;  // bytes of UTF-8 (or not) pass as they are: the reader takes them back
                }
        }
    }
    return out + "\"";
}

std::string SetLine(std::string_view key, int value) {
    return "set " + Quote(key) + " = " + (IsSecretKey(key) ? std::string(kHidden) : std::to_string(value));
}

std::string SetLine(std::string_view key, std::string_view value) {
    // The placeholder goes in without quotes, so it differs from a string whose text happens to be
    // the same.
    return "set " + Quote(key) + " = " + (IsSecretKey(key) ? std::string(kHidden) : Quote(value));
}

std::string DeleteLine(std::string_view key) { return "delete " + Quote(key); }

std::string DoneLine(std::string_view key, bool deleted) { return (deleted ? "deleted " : "stored ") + Quote(key); }

std::string FailedLine(std::string_view key, bool deleted, std::string_view why) {
    return std::string(deleted ? "could not delete " : "could not store ") + Quote(key) + ": " + std::string(why);
}

}  // namespace st::storelog
