#pragma once
// Changes a store could not write yet, newest per key, in the order keys were first held. Reads
// look here before the storage: a held change is what the game last set.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace st {

class HeldChanges {
public:
    /// An integer, a string, or none for a deleted key.
    using Value = std::optional<std::variant<int, std::string>>;
    struct Change {
        std::string key;
        Value value;
    };

    void Put(std::string_view key, Value value);
    /// The held change of `key`, or null when it has none.
    const Change* Find(std::string_view key) const;
    /// Forgets `key`'s change once it is written.
    void Drop(std::string_view key);

    bool Empty() const { return changes_.empty(); }
    const std::vector<Change>& Changes() const { return changes_; }
    /// The keys held, for a log line.
    std::string Keys() const;

private:
    std::vector<Change> changes_;  // few: one per key the game writes
};

}  // namespace st
