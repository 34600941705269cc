#pragma once
// The stick textures the player has unlocked, in the order unlocked, and the one chosen, kept in
// the preference store so that both survive restarts. One store for each game (the current
// GameContext's): a scene reload keeps it, and each Init() rebuilds it from the preference store,
// which later changes write to.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace st {

class PreferenceStore;

class TextureManager {
public:
    static constexpr const char* kDefaultTexture = "DefaultStickMaterial";
    static constexpr const char* kUnlockedKey = "StickTexturesUnlocked";
    static constexpr const char* kCurrentKey = "CurrentStickTexture";

    /// Loads both values from `store`, which the later changes are written to until the next Init.
    static void Init(PreferenceStore& store);
    static bool IsUnlocked(std::string_view textureId);
    /// Appends and stores an id not yet unlocked; one already there writes nothing.
    static void Unlock(const std::string& textureId);
    /// Chooses `textureId` (unlocked or not) and stores it.
    static void SetCurrentStickTexture(const std::string& textureId);
    /// None before Init() or when nothing is stored.
    static const std::optional<std::string>& GetCurrentStickTexture();
    static const std::vector<std::string>& Unlocked();
    /// Forgets everything and the store (between tests, or before a store goes away).
    static void Clear();

    /// The list as stored: a JSON array of strings without white space.
    static std::string Serialise(const std::vector<std::string>& ids);

private:
    static void Save();
};

}  // namespace st
