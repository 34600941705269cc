#pragma once
// Opening addresses with the desktop's handler. Only http://, https:// and market:// addresses
// are opened, each launched as `xdg-open ADDRESS` without a shell (in the browser: a new tab
// without a way back to the game's page); anything else is refused and logged. A market://
// address opens only where a program takes them (`xdg-mime`; in the browser, on Android).
// Runs that must not launch anything (headless, tests) log what they would open instead.
#include <string>
#include <string_view>

namespace st {

/// Whether the address has one of the three schemes, something after it, and no control characters.
bool IsOpenableUrl(std::string_view url);
/// Launches xdg-open on an openable address; false, logged, when refused, when nothing here
/// opens a market:// address, or when the launch fails.
bool OpenUrlWithSystem(const std::string& url);
/// Refuses what OpenUrlWithSystem refuses; otherwise only writes "Open url: ADDRESS" to the debug log.
bool LogUrlOpen(const std::string& url);

}  // namespace st
