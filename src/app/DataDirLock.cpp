#include "app/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace st {

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) close(fd_);
}

DataDirLock::Result DataDirLock::Acquire(const std::filesystem::path& dataDir, std::string& why) {
    const std::filesystem::path file = dataDir / "lock";
    // Close-on-exec: a program the game launches must not keep the lock after the game ends.
    fd_ = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    const int createError = errno;
    // flock needs no write access, so an existing lock file still guards a read-only directory.
    if (fd_ < 0) fd_ = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) {
        why = "cannot make the lock file " + file.string() + " (" + std::strerror(createError) +
              "): a second game on this directory is not kept out";
        return Result::Unlocked;
    }
    int rc;
    do {
        rc = flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return Result::Held;
    const int error = errno;
    close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK) {
        why = "another game is running on the data directory " + dataDir.string();
        return Result::Taken;
    }
    why = "cannot lock " + file.string() + " (" + std::strerror(error) +
          "): a second game on this directory is not kept out";
    return Result::Unlocked;
}

}  // namespace st
