#pragma once
// What one game's TextureManager holds: the unlocked texture ids in the order unlocked, the one
// chosen, and the preference store that changes are written to (not owned).
#include <optional>
#include <string>
#include <vector>

namespace st {

class PreferenceStore;

struct StickTextureStore {
    std::vector<std::string> unlocked;
    std::optional<std::string> current;
    PreferenceStore* prefs = nullptr;
};

}  // namespace st
