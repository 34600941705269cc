#pragma once
// Scenes by name: a builder fills an empty world. Registered once per process; static so
// that a reload finds the same builders.
#include <functional>
#include <string>
#include <string_view>

namespace st {

class World;

class SceneRegistry {
public:
    using Builder = std::function<void(World&)>;
    static void Register(std::string name, Builder builder);
    /// nullptr when no scene has that name.
    static const Builder* Find(std::string_view name);
};

}  // namespace st
