#pragma once
// The built game playing online with the built-in player, as a child process of the test: a data
// directory, report and stderr log of its own under `dir`, killed when the object goes (also when
// the test fails). Report() reads the report it wrote at its end.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace st::test {

struct OnlineBotOptions {
    std::string server;
    int games = 1;
    int seconds = 90;                  // the run's bound, however the games go
    std::vector<std::string> wrapper;  // run through this (e.g. ip netns exec NS)
    std::vector<std::string> extra;    // more of the game's options
};

class OnlineBotRun {
public:
    OnlineBotRun(const std::filesystem::path& game, const std::filesystem::path& dir, const OnlineBotOptions& o)
        : dir_(dir) {
        std::filesystem::create_directories(dir_);
        std::vector<std::string> args = o.wrapper;
        for (const std::string& a :
             {game.string(), std::string("--headless"), std::string("--start"), std::string("online"),
              std::string("--bot"), std::string("--server"), o.server, std::string("--games"), std::to_string(o.games),
              std::string("--seconds"), std::to_string(o.seconds), std::string("--report"), ReportFile().string(),
              std::string("--data-dir"), DataDir().string()})
            args.push_back(a);
        args.insert(args.end(), o.extra.begin(), o.extra.end());
        process_ = std::make_unique<ChildProcess>(args, std::map<std::string, std::string>{}, dir_ / "stderr");
    }

    std::filesystem::path DataDir() const { return dir_ / "data"; }
    std::filesystem::path ReportFile() const { return dir_ / "report.json"; }
    int Wait(std::chrono::milliseconds limit) { return process_->Wait(limit); }
    void Kill() { process_->Kill(); }
    bool Running() const { return process_->Running(); }

    /// The report; not an object when none was written or it is not JSON.
    nlohmann::json Report() const { return nlohmann::json::parse(Read(ReportFile()), nullptr, false); }
    std::string DebugLog() const { return Read(DataDir() / "debug.log"); }
    std::string Stderr() const { return Read(dir_ / "stderr"); }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<ChildProcess> process_;
};

/// The report's online events named `what`, in order.
inline std::vector<nlohmann::json> OnlineEvents(const nlohmann::json& report, const std::string& what) {
    std::vector<nlohmann::json> found;
    if (!report.is_object() || !report.contains("online")) return found;
    for (const auto& e : report["online"].value("events", nlohmann::json::array()))
        if (e.value("what", "") == what) found.push_back(e);
    return found;
}

/// Where two players' reports of one room disagree on its turns, or "" when they agree: each game's
/// turns numbered 1, 2, 3... each once, the same side, stick, fall and hash on both, except that one
/// list may run a turn (or a game's first turn) past the other, when a run ended with it in flight.
inline std::string TurnsDisagree(const nlohmann::json& a, const nlohmann::json& b) {
    const auto games = [](const nlohmann::json& r) {
        return r.is_object() && r.contains("online") ? r["online"].value("games", nlohmann::json::array())
                                                     : nlohmann::json::array();
    };
    const nlohmann::json ga = games(a), gb = games(b);
    const std::size_t common = std::min(ga.size(), gb.size());
    if (std::max(ga.size(), gb.size()) > common + 1) return "one report has two games more than the other";
    int extra = 0;
    for (std::size_t g = 0; g < std::max(ga.size(), gb.size()); ++g) {
        const nlohmann::json empty = nlohmann::json::array();
        const nlohmann::json& ta = g < ga.size() ? ga[g]["turns"] : empty;
        const nlohmann::json& tb = g < gb.size() ? gb[g]["turns"] : empty;
        const std::string where = "game " + std::to_string(g + 1) + ": ";
        for (const nlohmann::json* list : {&ta, &tb})
            for (std::size_t i = 0; i < list->size(); ++i)
                if ((*list)[i].value("turn", -1) != static_cast<int>(i) + 1)
                    return where + "turn " + std::to_string(i + 1) + " is numbered " + (*list)[i].dump();
        for (std::size_t i = 0; i < std::min(ta.size(), tb.size()); ++i)
            for (const char* field : {"side", "stick", "fell", "hash"})
                if (ta[i][field] != tb[i][field])
                    return where + "turn " + std::to_string(i + 1) + " differs: " + ta[i].dump() + " / " + tb[i].dump();
        const std::size_t longer = std::max(ta.size(), tb.size()), shorter = std::min(ta.size(), tb.size());
        if (longer > shorter + 1 || (longer > shorter && g + 1 < common))
            return where + std::to_string(ta.size()) + " turns against " + std::to_string(tb.size());
        extra += static_cast<int>(longer - shorter);
    }
    return extra > 1 ? "the lists differ by more than the one turn in flight at the end" : "";
}

}  // namespace st::test
