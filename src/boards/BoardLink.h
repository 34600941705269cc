#pragma once
// What the boards' pages share, on one object of the scene: the server's address, the recording
// source, the build's version and platform, and the pages a control opens.
#include <memory>
#include <string>

#include "boards/BoardClient.h"
#include "boards/BoardRecordingSource.h"
#include "runtime/Component.h"

namespace st {

class NamePage;
class LeaderboardPage;

class BoardLink : public ComponentT<BoardLink> {
public:
    std::string server;                         // "http://HOST:PORT"
    BoardRecordingSource* recording = nullptr;  // not owned; none: games are not sent
    std::string version = BuildVersion(), platform = BuildPlatform();
    Ref<NamePage> names;
    Ref<LeaderboardPage> board;

    /// What `sticktower --version` prints after "sticktower ", and "desktop" or "browser".
    static const char* BuildVersion();
    static const char* BuildPlatform();
    /// A client on the runtime's HTTP, or none where the runtime has no HTTP.
    std::unique_ptr<BoardClient> Client() const;
};

}  // namespace st
