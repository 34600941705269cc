#include "shop/TextureManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/LogsManager.h"
#include "runtime/Debug.h"
#include "runtime/LogText.h"
#include "runtime/PreferenceStore.h"

namespace st {

void TextureManager::Init(PreferenceStore& store) {
    store_ = &store;
    if (store.HasKey(kUnlockedKey)) {
        const std::string stored = store.GetString(kUnlockedKey);
        const nlohmann::json parsed = nlohmann::json::parse(stored, nullptr, false);
        _unlockedTexture.clear();
        std::size_t dropped = 0;
        if (parsed.is_array()) {
            for (const nlohmann::json& id : parsed) {
                if (id.is_string())
                    _unlockedTexture.push_back(id.get<std::string>());
                else
                    ++dropped;
            }
        }
        // Damaged storage: keep what can be read of the player's textures, and write it back whole.
        if (!parsed.is_array() || dropped > 0) {
            if (_unlockedTexture.empty()) _unlockedTexture.push_back(kDefaultTexture);
            Debug::Log("Repaired damaged " + std::string(kUnlockedKey) + ", now " +
                       LogText(Serialise(_unlockedTexture)));
            Save();
        }
    } else {
        _unlockedTexture.clear();
        Unlock(kDefaultTexture);
        SetCurrentStickTexture(kDefaultTexture);
    }
    if (store.HasKey(kCurrentKey)) _currentTexture = store.GetString(kCurrentKey);
}

bool TextureManager::IsUnlocked(std::string_view textureId) {
    return std::find(_unlockedTexture.begin(), _unlockedTexture.end(), textureId) != _unlockedTexture.end();
}

void TextureManager::Unlock(const std::string& textureId) {
    if (IsUnlocked(textureId)) return;
    _unlockedTexture.push_back(textureId);
    Save();
}

void TextureManager::SetCurrentStickTexture(const std::string& textureId) {
    LogsManager::LogEvent("SetCurrentTexture", AnalyticsParams{{"textureId", textureId}});
    _currentTexture = textureId;
    if (store_) store_->SetString(kCurrentKey, textureId);
}

void TextureManager::Clear() {
    _unlockedTexture.clear();
    _currentTexture.reset();
    store_ = nullptr;
}

std::string TextureManager::Serialise(const std::vector<std::string>& ids) {
    // Ids that are not valid UTF-8 are written with replacement characters, not thrown on.
    return nlohmann::json(ids).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void TextureManager::Save() {
    if (store_) store_->SetString(kUnlockedKey, Serialise(_unlockedTexture));
}

}  // namespace st
