#pragma once
// One run of the game: data directory, services, the scene, the frame loop and the report.
#include "app/GameOptions.h"

namespace st {

/// Returns the process exit code.
int RunGame(const GameOptions& options);

}  // namespace st
