/*
 * Keeps ints and strings in one map behind one mutex, which each method holds for its whole body.
 * A key has one value of one type at a time.
 */
#include "support/MemoryPreferenceStore.h"

namespace st {

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    ++writes_;
    // Replaces a string under the same key too: after SetString("a", "x") and SetInt("a", 1),
    // FindString("a") gives nullopt.
    values_.insert_or_assign(std::string(key), value);
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    ++writes_;
    values_.insert_or_assign(std::string(key), std::string(value));
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    // Counted even when the key is absent: the tally is of calls, not changes.
    ++writes_;
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

int MemoryPreferenceStore::Writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

std::optional<int> MemoryPreferenceStore::FindInt(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // get_if gives null when the key holds a string, so that reads as absent.
    if (const int* value = std::get_if<int>(&it->second)) return *value;
    return std::nullopt;
}

std::optional<std::string> MemoryPreferenceStore::FindString(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
    return std::nullopt;
}

}  // namespace st
