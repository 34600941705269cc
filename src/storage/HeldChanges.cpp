/*
 * Keeps the unwritten changes as a list searched from the front, with at most one entry per key.
 */
#include "storage/HeldChanges.h"

#include <algorithm>

#include "storage/StoreWriteLog.h"

namespace st {

void HeldChanges::Put(std::string_view key, Value value) {
    auto it = std::find_if(changes_.begin(), changes_.end(), [key](const Change& c) { return c.key == key; });
    if (it != changes_.end()) {
        // Replaced in place, so the key keeps its turn: a=1, b=2, a=3 leaves a=3, b=2.
        it->value = std::move(value);
    } else {
        changes_.push_back({std::string(key), std::move(value)});
    }
}

// The pointer leads into the vector, so a later Put or Drop can invalidate it.
const HeldChanges::Change* HeldChanges::Find(std::string_view key) const {
    auto it = std::find_if(changes_.begin(), changes_.end(), [key](const Change& c) { return c.key == key; });
    return it == changes_.end() ? nullptr : &*it;
}

void HeldChanges::Drop(std::string_view key) {
    std::erase_if(changes_, [key](const Change& c) { return c.key == key; });
}

std::string HeldChanges::Keys() const {
    std::string keys;
    for (const Change& change : changes_) keys += (keys.empty() ? "" : ", ") + storelog::Quote(change.key);
    return keys;
}

}  // namespace st
