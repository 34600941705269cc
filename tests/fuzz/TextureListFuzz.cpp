// Whatever a damaged store holds as the unlocked stick textures, Init leaves a JSON array of
// strings behind, and a second Init on what it left finds nothing to repair.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "runtime/Debug.h"
#include "shop/TextureManager.h"
#include "support/MemoryPreferenceStore.h"

using st::TextureManager;
using st::fuzz::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    st::Debug::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    st::MemoryPreferenceStore store;
    store.SetString(TextureManager::kUnlockedKey, std::string_view(reinterpret_cast<const char*>(data), size));

    TextureManager::Clear();
    TextureManager::Init(store);
    const std::string stored = store.GetString(TextureManager::kUnlockedKey);
    const nlohmann::json list = nlohmann::json::parse(stored, nullptr, false);
    Check(list.is_array(), "the stored list is not a JSON array");
    for (const nlohmann::json& id : list) Check(id.is_string(), "the stored list holds a value that is no string");
    Check(list == nlohmann::json(TextureManager::Unlocked()), "the stored list is not the one in use");

    const int writes = store.Writes();
    TextureManager::Clear();
    TextureManager::Init(store);
    Check(store.Writes() == writes, "a second Init wrote to the store");
    Check(store.GetString(TextureManager::kUnlockedKey) == stored, "a second Init changed the list");
    TextureManager::Clear();
    return 0;
}
