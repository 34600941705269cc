#pragma once
// The page where a friend's room code is typed: six letters of the 21 the codes use (no I, L,
// O, Q or U, which read as other letters or digits), on the page's keypad or the keyboard, where
// a lower-case letter counts as its capital, any other key is ignored, backspace deletes and
// Enter joins. JOIN asks the online play for the room once all six are in.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "ui/UiElements.h"

namespace st {

class OnlinePlay;
class OnlineWaitingPage;

class JoinCodePage : public ComponentT<JoinCodePage> {
public:
    static constexpr std::string_view kLetters = "ABCDEFGHJKMNPRSTVWXYZ";
    static constexpr std::size_t kLength = 6;
    static constexpr const char* kShort = "a room's code has 6 letters";

    // Set in the scene.
    Ref<OnlinePlay> Play;
    /// One per letter of the code, left to right.
    std::vector<Ref<Text>> Slots;
    Ref<Text> Line;
    /// Shaken when JOIN is pressed too soon; none: no shake.
    Ref<GameObject> JoinButton;
    /// Told what the search is for; none: not told.
    Ref<OnlineWaitingPage> Waiting;

    /// No code typed: as the page is opened from the online page (not when it comes back after
    /// a failed search, which keeps the code to mend).
    void Clear();
    void OnEnable() override { Show(); }
    void Update() override;
    /// A key of the keypad or the keyboard: a code letter (either case) is added; others are not.
    void Type(char key);
    void Erase();
    /// JOIN: the room of the code, or a line that says the code is short.
    void Submit();
    /// The letter `key` stands for in a code, or 0 when it stands for none.
    static char CodeLetter(char key);

    const std::string& Code() const { return code_; }

private:
    void TakeKeys(std::string_view keys);
    void Show();

    std::string code_;
    std::string note_;  // this page's own line; the online play's is shown over it once it fails
};

}  // namespace st
