#pragma once
// The page's preference store when Node runs its module (a verifier's replay): kept in memory for
// the run, starting empty as a native replay's fresh data directory does, and taking every write
// as the page's storage does, so that the game goes as it went in the browser.
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "runtime/PreferenceStore.h"

namespace st {

class NodePreferenceStore final : public PreferenceStore {
public:
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;

protected:
    std::optional<int> FindInt(std::string_view key) const override;
    std::optional<std::string> FindString(std::string_view key) const override;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
};

}  // namespace st
