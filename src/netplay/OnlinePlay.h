#pragma once
// Online play in the scene: finds a room through the online client (quick match, a private room
// by its code), plays the classic page's match with the opponent as a remote seat, and keeps what
// the online pages draw (OnlineView). The server's word decides the match: whose turn, the score
// of each side, the end of a game and its winner. Made without a server address, it says online
// play is off and the offline games go on.
#include <memory>
#include <string>

#include "netplay/OnlineRecord.h"
#include "netplay/OnlineView.h"
#include "online/OnlineEvents.h"
#include "runtime/Component.h"
#include "runtime/GameObject.h"

namespace st {

class GamePage;
class OnlineClient;
class OnlineTurns;

class OnlinePlay : public ComponentT<OnlinePlay> {
public:
    // Set in the scene.
    Ref<GamePage> Game;
    Ref<GameObject> HomePage;
    /// The page this component's own pages go back to on HOME; none: the home page.
    Ref<GameObject> OnlinePage;

    OnlinePlay();
    /// A copy (of a prefab) has the settings, no client and no room.
    OnlinePlay(const OnlinePlay& other);
    OnlinePlay& operator=(const OnlinePlay&) = delete;
    ~OnlinePlay() override;

    /// The server, "http://HOST:PORT"; empty turns online play off. Takes effect at the next search.
    void SetServer(std::string url);
    /// A client of the test's own instead of the one the server address makes.
    void SetClient(std::unique_ptr<OnlineClient> client);

    void QuickMatch();
    void CreateRoom();
    /// The code as typed; case does not matter.
    void JoinRoom(const std::string& code);
    /// Stops a search or leaves a waiting room.
    void Cancel();
    /// Asks for another game once one is over; it starts when both sides have asked.
    void Rematch();
    /// Leaves the room (a running game is lost) and shows the home page.
    void LeaveToHome();

    const OnlineView& View() const { return view_; }
    /// What this run saw online, for its report.
    const OnlineRecord& Record() const { return record_; }

    void Update() override;
    void OnDestroy() override;

private:
    bool EnsureClient();
    void Searching(const char* what);
    void Handle(const OnlineEvent& event);
    void OnHello(const HelloEvent& hello);
    void OnMatch(const MatchState& state);
    void Note(const std::string& what, const std::string& line = {});
    void ShowGame();
    void GoHome();

    std::string server_;
    std::unique_ptr<OnlineClient> client_;
    std::unique_ptr<OnlineTurns> turns_;
    OnlineView view_;
    OnlineRecord record_;
    int seat_ = 0;
    int game_ = 0;  // the room's game on the page, 0 before the first
    bool comingBack_ = false;
    double started_ = 0;
};

}  // namespace st
