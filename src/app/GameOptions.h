#pragma once
// The game's command line. Parse() rejects unknown options and bad values with a
// one-line message; the caller prints it and exits with code 2.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace st {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct GameOptions {
    bool headless = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::uint64_t seed = 0;
    std::filesystem::path dataDir;  // empty: the user's data directory
    std::filesystem::path report;
    std::string start = "home";
    bool bot = false;
    int games = 1;
    bool botBonus = false;
    std::string ads = "a";
    double adLoadFail = 0.0;
    double adShowFail = 0.0;
    double adLatency = 1.0;
    bool verbose = false;              // the debug log also goes to stderr
    std::filesystem::path screenshot;  // a PNG of the last frame
    bool mute = false;
    // The camera's picture behind the scene; no camera is opened otherwise.
    bool cameraVideo = false;
    std::filesystem::path record;       // the run's input goes there
    std::filesystem::path replay;       // a recorded run to play again, headless
    std::filesystem::path recordGames;  // each board game's own recording goes there
    int width = 540;                    // the window, in the desktop's units
    int height = 960;
    std::string boardServer = "http://127.0.0.1:2567";  // the boards' server
    std::string server = "http://127.0.0.1:2567";       // the online-play server
    std::string room;                                   // --room: the private room to join
    std::string promoEndpoint;  // from --promo-host: where the promotion's document lies; empty: none
    bool help = false;
    bool version = false;  // print the version and exit

    static GameOptions Parse(const std::vector<std::string>& args);
    static const char* Usage();
};

/// $XDG_DATA_HOME/sticktower, else ~/.local/share/sticktower, else ./sticktower-data.
std::filesystem::path DefaultDataDir();

}  // namespace st
