#include "app/Game.h"

#include <unistd.h>

#include <iostream>
#include <system_error>

#include "app/GameSession.h"
#include "app/StopSignals.h"

namespace st {

namespace {
// Why the report could not be written there, or empty when it can.
std::string ReportPathProblem(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) return "is not a regular file";
        return access(file.c_str(), W_OK) == 0 ? "" : "is not writable";
    }
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!fs::is_directory(dir, ec)) return "is in a directory that does not exist";
    return access(dir.c_str(), W_OK) == 0 ? "" : "is in a directory that is not writable";
}
}  // namespace

int RunGame(const GameOptions& options) {
    if (!options.headless) {
        std::cerr << "sticktower: this build has no window yet; run with --headless\n";
        return 2;
    }
    if (!options.report.empty()) {
        if (const std::string problem = ReportPathProblem(options.report); !problem.empty()) {
            std::cerr << "sticktower: the report file " << options.report << ' ' << problem << '\n';
            return 2;
        }
    }
    const auto dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::cerr << "sticktower: cannot create the data directory " << dataDir << ": " << ec.message() << '\n';
        return 1;
    }

    StopSignals signals;
    GameSession session(options, dataDir);
    while (!StopSignals::Requested() && session.Frame()) {
    }
    if (!options.report.empty() && !session.Report().Write(options.report)) return 1;
    return 0;
}

}  // namespace st
