/*
 * Holds preferences in one map from a key to either an int or a string, with the mutex held for
 * the whole of each call. A key has a single value, so a later write replaces the earlier one even
 * when its type differs.
 */
#include "app/web/NodePreferenceStore.h"

namespace st {

void NodePreferenceStore::SetInt(std::string_view key, int value) {
    const std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), value);
}

void NodePreferenceStore::SetString(std::string_view key, std::string_view value) {
    const std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), std::string(value));
}

bool NodePreferenceStore::HasKey(std::string_view key) const {
    const std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void NodePreferenceStore::DeleteKey(std::string_view key) {
    const std::lock_guard lock(mutex_);
    if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

std::optional<int> NodePreferenceStore::FindInt(std::string_view key) const {
    const std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    // A value of the other type reads as absent: after SetString("a", "5"), FindInt("a") gives
    // nullopt although HasKey("a") is true.
    if (it == values_.end() || !std::holds_alternative<int>(it->second)) return std::nullopt;
    return std::get<int>(it->second);
}

std::optional<std::string> NodePreferenceStore::FindString(std::string_view key) const {
    const std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
    return std::get<std::string>(it->second);
}

}  // namespace st
