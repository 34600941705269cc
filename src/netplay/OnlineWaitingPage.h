#pragma once
// The page shown while a room is being found or waits for its second player: "FINDING A
// PLAYER…" with a ring going round, or, for a private room, its code large with a line to give
// it to a friend. CANCEL is the scene's to wire.
#include <string>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "ui/UiElements.h"

namespace st {

class OnlinePlay;

class OnlineWaitingPage : public ComponentT<OnlineWaitingPage> {
public:
    static constexpr const char* kFinding = "FINDING A PLAYER\u2026";
    static constexpr const char* kMaking = "MAKING A ROOM\u2026";
    static constexpr const char* kJoining = "JOINING THE ROOM\u2026";
    static constexpr const char* kYourRoom = "YOUR ROOM";
    static constexpr const char* kGiveCode = "Give this code to a friend to JOIN with.";
    static constexpr const char* kWaitingFriend = "waiting for your friend\u2026";
    static constexpr float kTurnSeconds = 1.2f;  // the searching ring's round

    // Set in the scene.
    Ref<OnlinePlay> Play;
    Ref<GameObject> Finding;  // shown while no code is known
    Ref<GameObject> Room;     // shown once the room's code is
    Ref<Text> Code;
    Ref<Text> FindingText;
    Ref<Image> Spinner;

    /// What the search is for (kFinding, kMaking, kJoining), until the page hides.
    void Searching(const char* what) {
        searching_ = what;
        Show();
    }
    void OnEnable() override { Show(); }
    void OnDisable() override { searching_ = kFinding; }
    void Update() override;
    /// A code as shown large: its letters spaced apart, so each reads alone.
    static std::string Spaced(const std::string& code);

private:
    void Show();

    const char* searching_ = kFinding;
    float turn_ = 0;
};

}  // namespace st
