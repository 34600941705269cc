#pragma once
// The debug log's record of each store write: a line before it ("set", "delete") and one after
// ("stored", "deleted" or "could not ..."), so that a reader can tell a finished write from one cut
// short by a crash. Keys and strings are quoted as JSON strings; values of keys named like secrets
// are never written out.
#include <string>
#include <string_view>

namespace st::storelog {

/// True for keys whose values must never reach a log: names ending in Key, Token or Secret, any case.
bool IsSecretKey(std::string_view key);
/// `text` as a JSON string literal.
std::string Quote(std::string_view text);

inline constexpr std::string_view kHidden = "<hidden>";

std::string SetLine(std::string_view key, int value);                              // set "K" = 5
std::string SetLine(std::string_view key, std::string_view value);                 // set "K" = "v"
std::string DeleteLine(std::string_view key);                                      // delete "K"
std::string DoneLine(std::string_view key, bool deleted);                          // stored "K" / deleted "K"
std::string FailedLine(std::string_view key, bool deleted, std::string_view why);  // could not store "K": why

}  // namespace st::storelog
