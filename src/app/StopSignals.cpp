#include "app/StopSignals.h"

namespace st {

namespace {
// Only a lock-free atomic flag may be touched from a signal handler.
volatile std::sig_atomic_t gStop = 0;

void OnStop(int) { gStop = 1; }
}  // namespace

StopSignals::StopSignals() {
    gStop = 0;
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
}

bool StopSignals::Requested() { return gStop != 0; }

}  // namespace st
