/*
 * Keeps integers and strings in the browser's localStorage through three small JavaScript
 * functions, with a list in memory for changes that were refused. The setters and DeleteKey log
 * their line and go through Write, which stores directly only while nothing is held; otherwise the
 * change joins the held ones and RetryWrites works through them from the front. Lookups ask the
 * held changes first and localStorage second, so a caller sees its latest value or deletion even
 * while writes are refused.
 */
#include "storage/web/BrowserPreferenceStore.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "runtime/Charconv.h"
#include "runtime/Debug.h"
#include "storage/StoreWriteLog.h"

// The item's text, malloc'd, or null when there is none or no storage.
// clang-format off
EM_JS(char*, st_storage_get, (const char* item), {
    let value = null;
    try {
        // Merely reading window.localStorage can throw when the browser blocks storage, so the
        // access itself has to be inside the try.
        value = window.localStorage.getItem(UTF8ToString(item));
    } catch (e) {
        return 0;
    }
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});
// clang-format on

// 1 when stored; 0 when storage refused it (off, or its quota full).
// clang-format off
EM_JS(int, st_storage_set, (const char* item, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(item), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(int, st_storage_remove, (const char* item), {
    try {
        window.localStorage.removeItem(UTF8ToString(item));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace st {

std::optional<std::string> BrowserPreferenceStore::Read(std::string_view key) const {
    char* text = st_storage_get(Item(key).c_str());
    if (!text) return std::nullopt;
    std::string value(text);
    std::free(text);
    return value;
}

bool BrowserPreferenceStore::Store(std::string_view key, const HeldChanges::Value& value) {
    if (!value) return st_storage_remove(Item(key).c_str()) != 0;
    const int* number = std::get_if<int>(&*value);
    // The mark keeps the kinds apart: the number 5 is stored as "i:5" and the string "5" as "s:5".
    const std::string text = number ? "i:" + std::to_string(*number) : "s:" + std::get<std::string>(*value);
    return st_storage_set(Item(key).c_str(), text.c_str()) != 0;
}

void BrowserPreferenceStore::Write(std::string_view key, HeldChanges::Value value) {
    const bool deleting = !value;
    // While older changes are held, a direct store could later be overwritten by a held one for
    // the same key, so it is skipped.
    if (held_.Empty() && Store(key, value)) {
        Debug::Log("Preferences: " + storelog::DoneLine(key, deleting));
        return;
    }
    held_.Put(key, std::move(value));
    Debug::Log(
        "Preferences: " +
        storelog::FailedLine(key, deleting, "the browser's storage refused it; held in memory until it takes it"));
    RetryWrites();
}

void BrowserPreferenceStore::RetryWrites() {
    while (!held_.Empty()) {
        // A copy, so that the key handed to Drop does not belong to the entry being dropped.
        const HeldChanges::Change change = held_.Changes().front();
        // The first refusal ends the pass; this change and those behind it stay held for a later
        // call.
        if (!Store(change.key, change.value)) return;
        Debug::Log("Preferences: " + storelog::DoneLine(change.key, !change.value));
        held_.Drop(change.key);
    }
}

void BrowserPreferenceStore::SetInt(std::string_view key, int value) {
    Debug::Log("Preferences: " + storelog::SetLine(key, value));
    Write(key, value);
}

void BrowserPreferenceStore::SetString(std::string_view key, std::string_view value) {
    Debug::Log("Preferences: " + storelog::SetLine(key, value));
    Write(key, std::string(value));
}

bool BrowserPreferenceStore::HasKey(std::string_view key) const {
    // A held deletion has no value, so it hides an item that localStorage still has.
    if (const HeldChanges::Change* held = held_.Find(key)) return held->value.has_value();
    const auto value = Read(key);
    return value && (value->starts_with("i:") || value->starts_with("s:"));
}

void BrowserPreferenceStore::DeleteKey(std::string_view key) {
    Debug::Log("Preferences: " + storelog::DeleteLine(key));
    Write(key, std::nullopt);
}

std::optional<int> BrowserPreferenceStore::FindInt(std::string_view key) const {
    if (const HeldChanges::Change* held = held_.Find(key)) {
        // A held string gives no integer here, and the older stored item is not consulted.
        if (const int* number = held->value ? std::get_if<int>(&*held->value) : nullptr) return *number;
        return std::nullopt;
    }
    const auto value = Read(key);
    if (!value || !value->starts_with("i:")) return std::nullopt;
    int number = 0;
    const char* first = value->data() + 2;
    const char* last = value->data() + value->size();
    const auto [end, error] = FromChars(first, last, number);
    // The number must fill the rest of the item: "i:12x" stops at the x and counts as no value.
    if (error != std::errc() || end != last) return std::nullopt;
    return number;
}

std::optional<std::string> BrowserPreferenceStore::FindString(std::string_view key) const {
    if (const HeldChanges::Change* held = held_.Find(key)) {
        if (const auto* text = held->value ? std::get_if<std::string>(&*held->value) : nullptr) return *text;
        return std::nullopt;
    }
    auto value = Read(key);
    if (!value || !value->starts_with("s:")) return std::nullopt;
    return value->substr(2);
}

}  // namespace st
