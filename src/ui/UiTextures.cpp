/*
 * Holds one process-wide map of named pictures and stamps each accepted picture with a new
 * version.
 */
#include "ui/UiTextures.h"

namespace st {

namespace {
// Removing a picture does not turn the count back, so a name removed and set again still gets a
// new version.
std::uint64_t nextVersion = 0;
}

UiTextures::Map& UiTextures::Pictures() {
    static Map pictures;
    return pictures;
}

bool UiTextures::Set(std::string_view name, int width, int height, std::vector<std::uint8_t> rgba) {
    // Widening before the multiplication keeps large sizes from overflowing int.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    auto& pictures = Pictures();
    auto it = pictures.find(name);
    if (it == pictures.end()) it = pictures.emplace(std::string(name), UiPicture{}).first;
    UiPicture& p = it->second;
    p.width = width;
    p.height = height;
    p.rgba = std::move(rgba);
    p.version = ++nextVersion;
    return true;
}

void UiTextures::Remove(std::string_view name) {
    auto& pictures = Pictures();
    if (auto it = pictures.find(name); it != pictures.end()) pictures.erase(it);
}

const UiPicture* UiTextures::Find(std::string_view name) {
    auto& pictures = Pictures();
    auto it = pictures.find(name);
    // The pointer stays good while other names are added, until this picture is removed; a later
    // Set changes the picture in place.
    return it == pictures.end() ? nullptr : &it->second;
}

}  // namespace st
