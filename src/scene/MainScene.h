#pragma once
// The scene "mainscene", built in code: one builder per page, assembled here.
#include "scene/SceneConfig.h"

namespace st {

class World;

inline constexpr const char* kMainScene = "mainscene";

/// Registers "mainscene" with the scene registry; `config` is copied.
void RegisterMainScene(const SceneConfig& config);
/// Fills an empty world with the scene's objects.
void BuildMainScene(World& world, const SceneConfig& config);

}  // namespace st
