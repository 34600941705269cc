/*
 * Keeps scene builders in one process-wide map, made on first use so registration during static
 * initialisation finds it ready; registering a name again replaces its builder.
 */
#include "runtime/SceneRegistry.h"

#include <map>

namespace st {

namespace {
std::map<std::string, SceneRegistry::Builder, std::less<>>& Builders() {
    static std::map<std::string, SceneRegistry::Builder, std::less<>> builders;
    return builders;
}
}  // namespace

void SceneRegistry::Register(std::string name, Builder builder) { Builders()[std::move(name)] = std::move(builder); }

const SceneRegistry::Builder* SceneRegistry::Find(std::string_view name) {
    auto it = Builders().find(name);
    return it == Builders().end() ? nullptr : &it->second;
}

}  // namespace st
