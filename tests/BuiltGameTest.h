#pragma once
// A fixture for tests of the built game (named by CTest in ST_SELF) as a child process: started
// with arguments, its stderr kept in a file of the test's own, waited for. Skips without a game.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace st::test {

class BuiltGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* self = std::getenv("ST_SELF");
        if (!self || !*self) GTEST_SKIP() << "ST_SELF names no game binary";
        binary_ = self;
    }

    /// Starts the game with `args`; -1 (and a failure) when it cannot be started.
    pid_t Start(std::vector<std::string> args) {
        args.insert(args.begin(), binary_.string());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir_.Path() / "stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(failed, 0) << "cannot start " << binary_;
        return failed ? -1 : pid;
    }
    /// The exit code, or -1 when the game did not exit by itself.
    static int Wait(pid_t pid) {
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Run(std::vector<std::string> args) { return Wait(Start(std::move(args))); }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Stderr() const { return Read(dir_.Path() / "stderr"); }

    TempDir dir_;
    std::filesystem::path binary_;
};

}  // namespace st::test
