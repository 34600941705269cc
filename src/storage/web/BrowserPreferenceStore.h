#pragma once
// The preference store in a browser: the page's localStorage, one item per key under a prefix of
// the store's own, "i:" or "s:" before the value for its kind. localStorage is written before
// setItem returns, so a value set is there after a reload or a closed tab, as on the desktop.
// When localStorage refuses a write (storage off, quota full) the change is held in memory, read
// back, and written when it takes it again.
#include <memory>
#include <string>

#include "runtime/PreferenceStore.h"
#include "storage/HeldChanges.h"

namespace st {

class BrowserPreferenceStore final : public PreferenceStore {
public:
    /// Items are kept under "<prefix>/<key>", so two stores with other prefixes never meet.
    explicit BrowserPreferenceStore(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    bool IsSaving() const override { return held_.Empty(); }
    void RetryWrites() override;

protected:
    std::optional<int> FindInt(std::string_view key) const override;
    std::optional<std::string> FindString(std::string_view key) const override;

private:
    std::string Item(std::string_view key) const { return prefix_ + "/" + std::string(key); }
    std::optional<std::string> Read(std::string_view key) const;
    // Writes one change (the item's text, or none to remove it); false when storage refused it.
    bool Store(std::string_view key, const HeldChanges::Value& value);
    void Write(std::string_view key, HeldChanges::Value value);

    std::string prefix_;
    HeldChanges held_;
};

}  // namespace st
