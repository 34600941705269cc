#pragma once
// File permissions as an ordinary user meets them, also for root: root's capabilities to override
// them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) are dropped, so read-only files and directories are
// read-only to the code under test. Without root these are no-ops.
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace st::test {

/// While it lives, the calling thread has no override (its effective set only; restored after).
class NoFileOverride {
public:
    NoFileOverride() {
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~NoFileOverride() {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }
    NoFileOverride(const NoFileOverride&) = delete;
    NoFileOverride& operator=(const NoFileOverride&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
};

/// For a child between fork and exec: the program it runs never gets the override.
inline void DropFileOverrideForExec() {
    prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

}  // namespace st::test
