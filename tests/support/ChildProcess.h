#pragma once
// A program a test runs on the side (a server, a stand-in), killed when the object goes, also when
// the test fails, and with the test process if that dies first. Its output goes to a log file.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace st::test {

class ChildProcess {
public:
    /// With `openStdin`, its standard input is a pipe held open until it is killed (for programs
    /// that quit at the end of their input).
    ChildProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                 const std::filesystem::path& log, bool openStdin = false) {
        // Everything the child needs is made before fork: after it, only calls that are safe there.
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
        }
        for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
        std::vector<char*> argv, envp;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const std::string logPath = log.string();
        const pid_t parent = getpid();
        int input[2] = {-1, -1};
        if (openStdin && pipe2(input, O_CLOEXEC) != 0) input[0] = input[1] = -1;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(1);
            const int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) dup2(fd, 1), dup2(fd, 2);
            if (input[0] >= 0) dup2(input[0], 0);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (input[0] >= 0) close(input[0]);
        stdin_ = input[1];
    }
    ~ChildProcess() { Kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Signal(int signal) {
        if (pid_ > 0) kill(pid_, signal);
    }
    void Kill() {
        if (stdin_ >= 0) close(stdin_), stdin_ = -1;
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    /// The exit code once it exits within `limit`; -1 when it was killed by a signal or still runs
    /// (then it is left running).
    int Wait(std::chrono::milliseconds limit) {
        const auto by = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0) {
            int status = 0;
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_ || done < 0) {
                pid_ = -1;
                return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() > by) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    bool Running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
};

inline sockaddr_in LoopbackAddress(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

inline int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = LoopbackAddress(0);
    socklen_t n = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

inline bool PortAnswers(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = LoopbackAddress(port);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

inline std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string all = path ? path : "";
    for (std::size_t at = 0; at <= all.size();) {
        const std::size_t end = std::min(all.find(':', at), all.size());
        const auto candidate = std::filesystem::path(all.substr(at, end - at)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        at = end + 1;
    }
    return {};
}

/// Polls `probe` every 50 ms until it holds, at most `limit`.
template <class F>
bool Eventually(F probe, std::chrono::milliseconds limit) {
    const auto by = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < by) {
        if (probe()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return probe();
}

}  // namespace st::test
