/*
 * Keeps integers and strings in the page's localStorage through three small JavaScript functions,
 * which turn a thrown exception into a 0 for the C++ side. Writes put a two-character kind tag
 * before the text and replace the key's one item, so setting a string over an integer changes its
 * kind. Reads share one helper that fetches the raw text, and each finder accepts only its own
 * tag.
 */
#include "storage/web/BrowserPreferenceStore.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "runtime/Charconv.h"
#include "runtime/Debug.h"

// The item's text, malloc'd, or null when there is none or no storage.
// clang-format off
EM_JS(char*, st_storage_get, (const char* item), {
    let value = null;
    try {
        // Touching window.localStorage can itself throw when the page is denied storage, so the
        // property access has to stay inside the try.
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
    // The text sits in a buffer that the JavaScript side allocated, so it is copied first and then
    // freed here.
    std::string value(text);
    std::free(text);
    return value;
}

void BrowserPreferenceStore::Write(std::string_view key, const std::string& value) {
    if (!st_storage_set(Item(key).c_str(), value.c_str()))
        Debug::Log("Preferences: the browser's storage refused \"" + std::string(key) + "\"");
}

void BrowserPreferenceStore::SetInt(std::string_view key, int value) { Write(key, "i:" + std::to_string(value)); }

void BrowserPreferenceStore::SetString(std::string_view key, std::string_view value) {
    Write(key, "s:" + std::string(value));
}

bool BrowserPreferenceStore::HasKey(std::string_view key) const {
    const auto value = Read(key);
    return value && (value->starts_with("i:") || value->starts_with("s:"));
}

void BrowserPreferenceStore::DeleteKey(std::string_view key) {
    if (!st_storage_remove(Item(key).c_str()))
        Debug::Log("Preferences: the browser's storage refused to remove \"" + std::string(key) + "\"");
}

std::optional<int> BrowserPreferenceStore::FindInt(std::string_view key) const {
    const auto value = Read(key);
    if (!value || !value->starts_with("i:")) return std::nullopt;
    int number = 0;
    const char* first = value->data() + 2;
    const char* last = value->data() + value->size();
    const auto [end, error] = FromChars(first, last, number);
    // The number must fill the rest of the item: "i:42" gives 42, while "i:42x" leaves the x
    // unread and counts as no integer.
    if (error != std::errc() || end != last) return std::nullopt;
    return number;
}

std::optional<std::string> BrowserPreferenceStore::FindString(std::string_view key) const {
    auto value = Read(key);
    if (!value || !value->starts_with("s:")) return std::nullopt;
    return value->substr(2);
}

}  // namespace st
