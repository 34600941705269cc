#pragma once
// Test helpers: a temporary directory removed with everything in it, and a capture of the
// debug log's lines.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Debug.h"

namespace st::test {

class TempDir {
public:
    explicit TempDir(std::string_view prefix = "sticktower") {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

class DebugCapture {
public:
    DebugCapture() {
        Debug::SetCapture([this](std::string_view line) { lines_.emplace_back(line); });
    }
    ~DebugCapture() { Debug::SetCapture(nullptr); }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    bool Has(std::string_view a, std::string_view b = {}) const {
        return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return line.find(a) != std::string::npos && line.find(b) != std::string::npos;
        });
    }

private:
    std::vector<std::string> lines_;
};

}  // namespace st::test
