#include "platform/SystemUrlOpener.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstring>
#include <thread>

#include "runtime/Debug.h"
#include "runtime/LogText.h"

#if defined(__EMSCRIPTEN__)
// A new tab that cannot reach back into the game's page.
// clang-format off
EM_JS(void, st_open_tab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
// clang-format on
#else
extern char** environ;
#endif

namespace st {

namespace {

bool HasScheme(std::string_view url, std::string_view scheme) {
    return url.size() > scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char s, char u) {
               return s == std::tolower(static_cast<unsigned char>(u));
           });
}

bool Refused(const std::string& url) {
    if (IsOpenableUrl(url)) return false;
    // Only the scheme, so a refused address never puts what it carries into the log.
    const auto colon = url.find(':');
    Debug::Log("Refused to open an address with scheme \"" + LogText(url.substr(0, std::min<std::size_t>(colon, 16))) +
               "\"");
    return true;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    if (std::any_of(url.begin(), url.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); }))
        return false;
    return HasScheme(url, "http://") || HasScheme(url, "https://") || HasScheme(url, "market://");
}

bool OpenUrlWithSystem(const std::string& url) {
    if (Refused(url)) return false;
#if defined(__EMSCRIPTEN__)
    // With noopener, window.open gives null even when the tab opens: there is nothing to check.
    st_open_tab(url.c_str());
    return true;
#else
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (const int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ); error != 0) {
        Debug::Log(std::string("Could not start xdg-open: ") + std::strerror(error));
        return false;
    }
    // Reaped out of the way: xdg-open may wait for the browser it starts.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#endif
}

bool LogUrlOpen(const std::string& url) {
    if (Refused(url)) return false;
    Debug::Log("Open url: " + LogText(url));
    return true;
}

}  // namespace st
