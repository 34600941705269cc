#pragma once
// SIGINT and SIGTERM ask the run to stop at the end of the frame, so that it ends as a quit does:
// report written, stores closed. The handlers are the process's for as long as this lives.
#include <csignal>

namespace st {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// True once either signal has arrived.
    static bool Requested();

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

}  // namespace st
