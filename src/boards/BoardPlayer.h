#pragma once
// This device's player on the boards: an id made here at random, the name registered once and the
// token the server signed, all kept in the preference store. The id and the token are secrets
// (their keys end in "Token", so the store's log never shows them).
#include <string>
#include <string_view>

namespace st {

class PreferenceStore;

class BoardPlayer {
public:
    static constexpr const char* kIdKey = "BoardPlayerIdToken";
    static constexpr const char* kTokenKey = "BoardPlayerToken";
    static constexpr const char* kNameKey = "BoardPlayerName";

    explicit BoardPlayer(PreferenceStore& prefs) : prefs_(prefs) {}

    /// The id, made and kept on first use: 16 random bytes in base64url (22 characters).
    std::string Id();
    /// Forgets the id (the server has it already), so the next Id() is a new one.
    void NewId();
    std::string Token() const;
    std::string Name() const;
    bool Registered() const { return !Token().empty() && !Name().empty(); }
    void Keep(std::string_view name, std::string_view token);

private:
    PreferenceStore& prefs_;
};

/// Why the server would refuse `name` by its form (3 to 16 of letters, digits, space and "_-.",
/// a letter or digit at each end, no two spaces in a row), or empty when the form is right.
std::string NameFormProblem(std::string_view name);

/// 16 bytes of the system's randomness in base64url; never the game's seeded draws.
std::string MakePlayerId();

}  // namespace st
