/*
 * Drives an input recorder and a board recording frame by frame, and saves finished games as
 * numbered files. Connect installs a callback that restarts the recording when a game begins
 * afresh. Start must succeed before EndFrame, which uses the recorder unchecked.
 */
#include "app/BoardCapture.h"

#include <fstream>

#include "app/GameSession.h"
#include "app/StickPoses.h"
#include "runtime/Debug.h"
#include "runtime/LogText.h"
#include "runtime/Runtime.h"

namespace st {

BoardCapture::BoardCapture(const GameOptions& options)
    : options_(options), boards_(RunSettings::Of(options)), game_(IsBoardGame(options.start) ? options.start : "") {}

void BoardCapture::Connect(SessionSystems& systems) {
    systems.boardRecording = &boards_;
    systems.freshStarts = true;
    systems.beganAfresh = [this](const RunSettings& settings) {
        // Before Start there is no recorder or input yet, so a game begun then only restarts the
        // board recording.
        if (recorder_ && input_) recorder_->InputReset(*input_);
        boards_.Begin(settings);
        game_ = settings.start;
    };
}

bool BoardCapture::Start(const Input& input, std::string& why) {
    recorder_ = InputRecorder::Open(options_.record, options_, input, why);
    if (!recorder_) return false;
    recorder_->CopyTo(&boards_.recording());
    input_ = &input;
    return true;
}

void BoardCapture::EndFrame(float dt, GameSession& session) {
    recorder_->EndFrame(dt);
    const World& world = session.runtime().world();
    boards_.AfterFrame(world);
    const int over = session.GamesOver();
    // The exchange stands first so that the count is stored every frame, even when nothing gets
    // written.
    if (over == std::exchange(gamesOver_, over) || options_.recordGames.empty() || game_.empty()) return;
    // One game a recording: a replay plays one.
    const std::string game = std::exchange(game_, {});
    const std::string text = boards_.recording().Whole(StickPoses(world));
    if (text.empty()) return Debug::Log("Recorded games: the " + game + " game was too long to keep");
    const auto file = options_.recordGames / ("game-" + std::to_string(++written_) + ".ilog");
    std::error_code ec;
    std::filesystem::create_directories(options_.recordGames, ec);
    std::ofstream out(file, std::ios::binary);
    out << text;
    // Flushing here brings out a failed open or write in time for the message; the directory's
    // error code is not looked at.
    Debug::Log("Recorded games: " + game + " to " + LogText(file.string()) + (out.flush() ? "" : " failed"));
}

}  // namespace st
