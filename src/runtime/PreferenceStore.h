#pragma once
// Integers and strings kept by key across runs. One value per key: the last set wins whatever its
// kind, and reading a key as the other kind gives the default. No operation throws; failures go to
// the debug log. Implementations are safe to call from any thread.
#include <optional>
#include <string>
#include <string_view>

namespace st {

class PreferenceStore {
public:
    PreferenceStore() = default;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;
    virtual ~PreferenceStore() = default;

    /// The integer stored under `key`, or `defaultValue` if there is none or it holds a string.
    int GetInt(std::string_view key, int defaultValue = 0) const { return FindInt(key).value_or(defaultValue); }
    /// The string stored under `key`, or `defaultValue` if there is none or it holds an integer.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const {
        if (auto value = FindString(key)) return std::move(*value);
        return std::string(defaultValue);
    }

    /// Stored for good when it returns (a durable store survives a crash right after), unless the
    /// storage refuses writes: then the change is held in memory, read back, and written later.
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    /// True if `key` holds a value of either kind.
    virtual bool HasKey(std::string_view key) const = 0;
    /// Removes `key`; a missing key is not an error.
    virtual void DeleteKey(std::string_view key) = 0;

    /// False while changes cannot be written (a full disk, a read-only file) and live only in memory.
    virtual bool IsSaving() const { return true; }
    /// Tries again to write what is held in memory; nothing to do while saving.
    virtual void RetryWrites() {}

protected:
    // Defaults live on the non-virtual getters above so that every caller sees the same ones.
    virtual std::optional<int> FindInt(std::string_view key) const = 0;
    virtual std::optional<std::string> FindString(std::string_view key) const = 0;
};

}  // namespace st
