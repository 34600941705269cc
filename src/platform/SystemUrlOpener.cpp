#include "platform/SystemUrlOpener.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
// Only Android's browsers hand market:// addresses to a store.
EM_JS(int, st_store_links_open, (), { return /Android/i.test(navigator.userAgent) ? 1 : 0; });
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

#if !defined(__EMSCRIPTEN__)
// The desktop entry that `xdg-mime query default x-scheme-handler/SCHEME` names for the
// scheme's addresses; empty when none does, or xdg-mime is missing or takes over two seconds.
std::string SchemeHandler(const std::string& scheme) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string program = "xdg-mime", query = "query", what = "default", type = "x-scheme-handler/" + scheme;
    char* argv[] = {program.data(), query.data(), what.data(), type.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, "xdg-mime", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    if (error == 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        bool timedOut = false;
        for (char buffer[256];;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd wait{out[0], POLLIN, 0};
            if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
                timedOut = true;
                break;
            }
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0 || text.size() > 4096) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        if (timedOut) kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (timedOut) text.clear();
    }
    close(out[0]);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}
#endif

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    if (std::any_of(url.begin(), url.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); }))
        return false;
    return HasScheme(url, "http://") || HasScheme(url, "https://") || HasScheme(url, "market://");
}

bool OpenUrlWithSystem(const std::string& url) {
    if (Refused(url)) return false;
#if defined(__EMSCRIPTEN__)
    if (HasScheme(url, "market://") && !st_store_links_open()) {
        Debug::Log("No program here opens market:// addresses");
        return false;
    }
    // With noopener, window.open gives null even when the tab opens: there is nothing to check.
    st_open_tab(url.c_str());
    return true;
#else
    // xdg-open would take it and fail out of sight: a desktop seldom has a program for the
    // phone's store.
    if (HasScheme(url, "market://") && SchemeHandler("market").empty()) {
        Debug::Log("No program here opens market:// addresses");
        return false;
    }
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
