#pragma once
// What the scene builders need from outside the scene: account settings and the choices
// made on the command line.
#include <functional>
#include <string>

#include "core/AccountSettings.h"

namespace st {

class World;
class Component;
class BoardRecordingSource;

struct SceneConfig {
    AccountSettings accounts;
    /// Adds the ad manager to the scene and returns the component offering the ad service.
    std::function<Component*(World&)> buildAds;
    /// Where the promotion's document lies, ending in "/ad/"; empty: no promotion, nothing fetched.
    std::string promoEndpoint;
    /// The boards' server, "http://HOST:PORT"; empty: the boards are off.
    std::string boardServer;
    /// The run's recording for the boards (not owned, outlives the scene); none: no game is sent.
    BoardRecordingSource* boardRecording = nullptr;
    /// The online-play server, "http://HOST:PORT"; empty: online play is off.
    std::string onlineServer;
};

}  // namespace st
