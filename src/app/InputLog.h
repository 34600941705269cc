#pragma once
// A run's input in a versioned, line-based text file: the settings the run started with, then
// one line per frame (its time step, the screen size and the input exactly as the game got it),
// then the poses the sticks ended in. Numbers are written in their shortest exact form, so a
// loaded log holds the very floats that were written.
//
//   sticktower-input 1
//   seed 3 | start solo | ads a | ad-load-fail 0 | ad-show-fail 0 | ad-latency 1  (one a line)
//   frame DT W H [down X Y] [move X Y] [up X Y] [touch ID X Y DX DY PHASE] [back]   (PHASE b m s e c)
//   end FRAMES STICKS
//   stick PX PY PZ QW QX QY QZ                                                      (STICKS lines)
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/RunSettings.h"
#include "platform/InputFrame.h"

namespace st {

struct LoggedFrame {
    float dt = 0;
    Vec2 screen;
    InputFrame input;
};

struct StickPose {
    Vec3 position;
    Quat rotation;
    bool operator==(const StickPose&) const = default;
};

struct InputLog {
    RunSettings settings;
    std::vector<LoggedFrame> frames;
    std::vector<StickPose> end;

    /// The log in `file`, or nothing with the reason in one line in `why`: a file that is not a
    /// log, of another version, damaged or cut short.
    static std::optional<InputLog> Load(const std::filesystem::path& file, std::string& why);
    /// The same from a stream, with `source` naming it in `why`.
    static std::optional<InputLog> Read(std::istream& in, const std::string& source, std::string& why);
};

/// The log's parts as text, as a file holds them: the header, one frame's line, the end.
std::string InputLogHeader(const RunSettings& settings);
std::string InputLogFrameLine(const LoggedFrame& frame);
std::string InputLogEnd(long long frames, const std::vector<StickPose>& end);

/// Writes a log as the run goes, a frame at a time.
class InputLogWriter {
public:
    /// Opens `file` and writes the header; check Ok().
    InputLogWriter(const std::filesystem::path& file, const RunSettings& settings);
    void Frame(const LoggedFrame& frame);
    /// Writes the end and closes the file; false when anything could not be written.
    bool Finish(const std::vector<StickPose>& end);
    bool Ok() const { return out_.good(); }

private:
    std::ofstream out_;
    long long frames_ = 0;
};

}  // namespace st
