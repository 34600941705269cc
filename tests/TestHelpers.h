/*
 * Gathers debug log lines in a vector for as long as one object lives, and searches them by
 * substring. The constructor hooks the object into the log and the destructor unhooks it.
 */
#pragma once
// Test helpers: a temporary directory (support/TempDir.h) and a capture of the debug log's lines.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Debug.h"
#include "support/TempDir.h"

namespace st::test {

class DebugCapture {
public:
    DebugCapture() {
        Debug::SetCapture([this](std::string_view line) { lines_.emplace_back(line); });
    }
    ~DebugCapture() { Debug::SetCapture(nullptr); }
    // The hook keeps this object's address, so it must not be copied or assigned.
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    // Both parts must occur in the same line, in either order.
    bool Has(std::string_view a, std::string_view b = {}) const {
        return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
        });
    }

private:
    std::vector<std::string> lines_;
};

}  // namespace st::test
