#include "support/SmallTmpfs.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace st::test {

namespace fs = std::filesystem;

namespace {

bool WriteFile(const char* file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    return static_cast<bool>(out.flush());
}

// A mount namespace of this process's own, whose mounts never reach the rest of the machine.
std::string EnterPrivateMounts() {
    if (unshare(CLONE_NEWNS) != 0) {
        // Without root: a user namespace maps this user to its root, which may mount there.
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        if (!WriteFile("/proc/self/setgroups", "deny") ||
            !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return "cannot map this user in a user namespace";
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("making mounts private: ") + std::strerror(errno);
    return {};
}

}  // namespace

SmallTmpfs::SmallTmpfs(const fs::path& where, std::size_t bytes) : path_(where) {
    std::error_code ec;
    fs::create_directories(path_, ec);
    failure_ = EnterPrivateMounts();
    if (!failure_.empty()) return;
    const std::string options = "size=" + std::to_string(bytes);
    if (mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        failure_ = std::string("mount tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallTmpfs::~SmallTmpfs() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
}

void SmallTmpfs::Fill() {
    const int fd = open((path_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    // A last partial page, so that not one byte is left.
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
}

void SmallTmpfs::Free() {
    std::error_code ec;
    fs::remove(path_ / "filler", ec);
}

}  // namespace st::test
