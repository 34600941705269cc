#include "core/LLEvent.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "core/GameContext.h"

namespace st {

namespace {

struct Entry {
    int priority;
    event_detail::Listener listener;
};

struct List {
    // Entries are boxed so that a callback stays put while it runs, even if it registers more.
    std::vector<std::unique_ptr<Entry>> entries;
    std::uint64_t version = 0;  // bumped by every change; a walk that sees it move stops
    int walkers = 0;            // emissions walking this list right now
};

// Names are found by a hash of their size and first and last words, which tells the game's
// names apart at the cost of two loads; equal hashes fall back to comparing the names. Words are
// 64-bit reads that together cover every byte (the last may overlap the one before).
std::uint64_t Load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::uint64_t Load4(const char* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::size_t WordCount(std::size_t size) { return size >= 8 ? (size + 7) / 8 : (size > 0 ? 1 : 0); }

std::uint64_t Word(std::string_view name, std::size_t k) {
    const char* p = name.data();
    const std::size_t n = name.size();
    if (n >= 8) return Load8(p + std::min(k * 8, n - 8));
    if (n >= 4) return Load4(p) | Load4(p + n - 4) << 32;
    const auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
    return byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
}

std::uint64_t HashName(std::string_view name) {
    const std::size_t words = WordCount(name.size());
    if (words == 0) return 0;
    const std::uint64_t h =
        (Word(name, 0) * 0x9E3779B97F4A7C15ull) ^ (Word(name, words - 1) * 0xC2B2AE3D27D4EB4Full) ^ name.size();
    return h ^ (h >> 32);
}

bool SameName(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n < 8) return n == 0 || Word(a, 0) == Word(b, 0);  // one word covers a short name
    const char* p = a.data();
    const char* q = b.data();
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        if (Load8(p + i) != Load8(q + i)) return false;
    }
    return Load8(p + n - 8) == Load8(q + n - 8);
}

class Registry {
public:
    List* Find(std::string_view name) const { return Find(name, HashName(name)); }

    List& FindOrAdd(std::string_view name) {
        const std::uint64_t hash = HashName(name);
        if (List* list = Find(name, hash)) return *list;
        const auto at = std::upper_bound(hashes_.begin(), hashes_.end(), hash);
        const auto index = at - hashes_.begin();
        const auto slot = slots_.insert(slots_.begin() + index, Slot{std::string(name), std::make_unique<List>()});
        hashes_.insert(at, hash);
        return *slot->list;
    }

private:
    struct Slot {
        std::string name;
        std::unique_ptr<List> list;  // boxed: a walked list stays put while slots move
    };

    List* Find(std::string_view name, std::uint64_t hash) const {
        const auto first = std::lower_bound(hashes_.begin(), hashes_.end(), hash);
        auto i = static_cast<std::size_t>(first - hashes_.begin());
        for (; i < hashes_.size() && hashes_[i] == hash; ++i) {
            if (SameName(slots_[i].name, name)) return slots_[i].list.get();
        }
        return nullptr;
    }

    // Parallel, ordered by hash; the hashes alone keep the search within a cache line or two.
    std::vector<std::uint64_t> hashes_;
    std::vector<Slot> slots_;
};

}  // namespace

struct EventBus::State {
    Registry callbacks;
    // Registries reset during an emission: their lists may still be walked, so they are
    // destroyed when the outermost emission ends.
    std::vector<Registry> graveyard;
    int depth = 0;
};

namespace {

using State = EventBus::State;

// The current game's registry: each game has a bus of its own.
State& Bus() { return GameContext::Current().Bus().state(); }

class Walk {
public:
    Walk(State& state, List& list) : state_(state), list_(list) {
        ++state_.depth;
        ++list_.walkers;
    }
    ~Walk() {
        --list_.walkers;  // before the graveyard goes: the list may live there
        if (--state_.depth == 0 && !state_.graveyard.empty()) {
            // Callback destructors may use the bus; let them find it consistent.
            std::vector<Registry> dead = std::move(state_.graveyard);
            state_.graveyard.clear();
        }
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

private:
    State& state_;
    List& list_;
};

std::string Quoted(std::string_view event) {
    std::string text = "event \"";
    text.append(event);
    text += '"';
    return text;
}

}  // namespace

EventBus::EventBus() : state_(std::make_unique<State>()) {}

EventBus::~EventBus() = default;

namespace event_detail {

void ThrowArityMismatch(std::string_view event, std::size_t expected, std::size_t given) {
    throw EventArgumentError(Quoted(event) + ": callback takes " + std::to_string(expected) +
                             " argument(s), the emission gave " + std::to_string(given));
}

void ThrowTypeMismatch(std::string_view event, std::size_t index, std::string_view problem) {
    throw EventArgumentError(Quoted(event) + ": argument " + std::to_string(index) + " " + std::string(problem));
}

}  // namespace event_detail

LLEvent::LLEvent(std::string_view pattern) {
    for (;;) {
        const std::size_t bar = pattern.find('|');
        names.push_back(pattern.substr(0, bar));
        if (bar == std::string_view::npos) break;
        pattern.remove_prefix(bar + 1);
    }
}

void LLEvent::_addCallback(std::string_view pattern, event_detail::Invoker callback, int priority) {
    const LLEvent parsed(pattern);
    const LifeToken& owner = OwnerScope::Current();
    const bool owned = owner.owner_before(LifeToken{}) || LifeToken{}.owner_before(owner);
    State& bus = Bus();
    for (std::string_view name : parsed.names) {
        bus.callbacks.FindOrAdd(name);
        _insertForPriority(name, event_detail::Listener{callback, owner, owned}, priority);
    }
}

void LLEvent::_insertForPriority(std::string_view key, event_detail::Listener callback, int priority) {
    List& list = *Bus().callbacks.Find(key);
    // Dead owners' entries go here, so reloads do not pile them up; never under a walk.
    if (list.walkers == 0 &&
        std::erase_if(list.entries, [](const auto& entry) { return entry->listener.OwnerGone(); }) > 0) {
        ++list.version;
    }
    const auto at = std::find_if(list.entries.begin(), list.entries.end(),
                                 [priority](const auto& entry) { return entry->priority < priority; });
    list.entries.insert(at, std::make_unique<Entry>(Entry{priority, std::move(callback)}));
    ++list.version;
}

void LLEvent::Emit(std::string_view pattern, std::span<const EventArg> args) {
    State& bus = Bus();
    List* const found = bus.callbacks.Find(pattern);
    if (!found) return;
    List& list = *found;
    const Walk walk(bus, list);
    const std::uint64_t version = list.version;
    const event_detail::Emission emission{args, pattern};
    // The range stays valid while the version holds: nothing else changes a walked list.
    for (const auto& entry : list.entries) {
        if (entry->listener.OwnerGone()) continue;
        entry->listener.invoke(emission);
        if (list.version != version) {
            throw EventListChangedError(Quoted(pattern) +
                                        ": a callback registered under the name being emitted; emission stopped");
        }
    }
}

void LLEvent::Reset() {
    State& bus = Bus();
    if (bus.depth > 0) bus.graveyard.push_back(std::move(bus.callbacks));
    bus.callbacks = Registry{};
}

}  // namespace st
