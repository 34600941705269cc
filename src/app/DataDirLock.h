#pragma once
// One game per data directory: an exclusive flock on "<dir>/lock", held while the object lives and
// dropped by the kernel when the process ends however it ends.
#include <filesystem>
#include <string>

namespace st {

class DataDirLock {
public:
    enum class Result {
        Held,      // this process holds the lock
        Taken,     // another process holds it; `why` names the directory
        Unlocked,  // no lock file can be made (a read-only directory); `why` says so and the run may go on
    };

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    Result Acquire(const std::filesystem::path& dataDir, std::string& why);

private:
    int fd_ = -1;
};

}  // namespace st
