/*
 * Holds which stick textures the player owns and which one is chosen, in memory and in the
 * preferences. Init loads both and must run before changes can be saved; afterwards Unlock and
 * SetCurrentStickTexture update the memory first and then write their own key. The state belongs
 * to the current GameContext, which is asked for it on each call.
 */
#include "shop/TextureManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/GameContext.h"
#include "core/LogsManager.h"
#include "runtime/Debug.h"
#include "runtime/LogText.h"
#include "runtime/PreferenceStore.h"

namespace st {

namespace {
StickTextureStore& Store() { return GameContext::Current().Textures(); }
}  // namespace

void TextureManager::Init(PreferenceStore& store) {
    StickTextureStore& textures = Store();
    std::vector<std::string>& unlocked = textures.unlocked;
    // Set before anything below saves, since Save and SetCurrentStickTexture skip the write while
    // there is no store.
    textures.prefs = &store;
    if (store.HasKey(kUnlockedKey)) {
        const std::string stored = store.GetString(kUnlockedKey);
        // With exceptions off, unreadable text gives a discarded value, which is not an array and
        // so leads to the repair below. A stored ["a", 5] keeps "a", counts one dropped and is
        // written back as ["a"].
        const nlohmann::json parsed = nlohmann::json::parse(stored, nullptr, false);
        unlocked.clear();
        std::size_t dropped = 0;
        if (parsed.is_array()) {
            for (const nlohmann::json& id : parsed) {
                if (id.is_string())
                    unlocked.push_back(id.get<std::string>());
                else
                    ++dropped;
            }
        }
        // Damaged storage: keep what can be read of the player's textures, and write it back whole.
        if (!parsed.is_array() || dropped > 0) {
            if (unlocked.empty()) unlocked.push_back(kDefaultTexture);
            Debug::Log("Repaired damaged " + std::string(kUnlockedKey) + ", now " + LogText(Serialise(unlocked)));
            Save();
        }
    } else {
        // Emptied first because Unlock returns without saving when the id is already listed, which
        // would leave the key unwritten.
        unlocked.clear();
        Unlock(kDefaultTexture);
        SetCurrentStickTexture(kDefaultTexture);
    }
    // Without a stored choice, current stays as it was. The id is not checked against the unlocked
    // list.
    if (store.HasKey(kCurrentKey)) textures.current = store.GetString(kCurrentKey);
}

const std::optional<std::string>& TextureManager::GetCurrentStickTexture() { return Store().current; }

const std::vector<std::string>& TextureManager::Unlocked() { return Store().unlocked; }

bool TextureManager::IsUnlocked(std::string_view textureId) {
    const std::vector<std::string>& unlocked = Store().unlocked;
    return std::find(unlocked.begin(), unlocked.end(), textureId) != unlocked.end();
}

void TextureManager::Unlock(const std::string& textureId) {
    if (IsUnlocked(textureId)) return;
    Store().unlocked.push_back(textureId);
    Save();
}

void TextureManager::SetCurrentStickTexture(const std::string& textureId) {
    LogsManager::LogEvent("SetCurrentTexture", AnalyticsParams{{"textureId", textureId}});
    StickTextureStore& store = Store();
    store.current = textureId;
    if (store.prefs) store.prefs->SetString(kCurrentKey, textureId);
}

// Resets only the memory; what the preferences hold stays, and Init can load it again.
void TextureManager::Clear() { Store() = StickTextureStore{}; }

std::string TextureManager::Serialise(const std::vector<std::string>& ids) {
    // Ids that are not valid UTF-8 are written with replacement characters, not thrown on.
    return nlohmann::json(ids).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void TextureManager::Save() {
    const StickTextureStore& store = Store();
    if (store.prefs) store.prefs->SetString(kUnlockedKey, Serialise(store.unlocked));
}

}  // namespace st
