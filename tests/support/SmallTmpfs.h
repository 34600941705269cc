#pragma once
// A tmpfs of a few hundred KiB for one test, mounted in a mount namespace of the test process's own
// (as root, or in a user namespace otherwise), so that it goes with the process however the test
// ends. Fill() takes every free block, as a full disk does; Free() gives them back.
#include <filesystem>
#include <string>

namespace st::test {

class SmallTmpfs {
public:
    SmallTmpfs(const std::filesystem::path& where, std::size_t bytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    /// Empty when mounted; otherwise why not (a test skips with it).
    const std::string& Failure() const { return failure_; }
    const std::filesystem::path& Path() const { return path_; }
    void Fill();
    void Free();

private:
    std::filesystem::path path_;
    std::string failure_;
    bool mounted_ = false;
};

}  // namespace st::test
