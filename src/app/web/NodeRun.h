#pragma once
// The page's own module run by Node (a verifier, a test) instead of a browser: headless, its
// frames back to back in a plain loop as the native headless run has them, with --replay,
// --record and --report naming files of the module's in-memory file system.
namespace st {

struct GameOptions;

/// True when the module was loaded by Node rather than a page.
bool RunningUnderNode();

/// Runs `options` to its end and gives the native game's exit code: 0, 1 (a replay that ended
/// otherwise than its recording, a file not written), 2 (a refused file or option), 3 (stalled).
int RunUnderNode(const GameOptions& options);

}  // namespace st
