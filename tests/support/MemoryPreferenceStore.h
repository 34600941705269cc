#pragma once
// A preference store that lives and dies with the process: tests, and runs that must leave no trace.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "runtime/PreferenceStore.h"

namespace st {

class MemoryPreferenceStore final : public PreferenceStore {
public:
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    /// Sets and deletes so far, for tests that a path writes nothing.
    int Writes() const;
    /// What IsSaving says, as a store on a full disk would.
    void SetSaving(bool saving) { saving_ = saving; }
    bool IsSaving() const override { return saving_; }

protected:
    std::optional<int> FindInt(std::string_view key) const override;
    std::optional<std::string> FindString(std::string_view key) const override;

private:
    mutable std::mutex mutex_;
    int writes_ = 0;
    std::atomic<bool> saving_ = true;
    std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
};

}  // namespace st
