/*
 * Holds pictures by name, checking their size on entry and stamping each from one process-wide
 * counter; lookups go through a current store or a shared fallback.
 */
#include "runtime/PictureStore.h"

#include <atomic>

namespace st {

namespace {
std::atomic<std::uint64_t> nextVersion{0};
}  // namespace

bool PictureStore::Set(std::string_view name, int width, int height, std::vector<std::uint8_t> rgba) {
    // Signs are tested before the casts, which would turn a negative size into a huge one; a 2 x 3
    // picture needs 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    auto it = pictures_.find(name);
    if (it == pictures_.end()) it = pictures_.emplace(std::string(name), UiPicture{}).first;
    UiPicture& p = it->second;
    p.width = width;
    p.height = height;
    p.rgba = std::move(rgba);
    // Replacing a name also draws a new stamp; the first is 1, so 0 means never set.
    p.version = ++nextVersion;
    return true;
}

void PictureStore::Remove(std::string_view name) {
    if (auto it = pictures_.find(name); it != pictures_.end()) pictures_.erase(it);
}

const UiPicture* PictureStore::Find(std::string_view name) const {
    auto it = pictures_.find(name);
    return it == pictures_.end() ? nullptr : &it->second;
}

PictureStore& PictureStore::Current() {
    PictureStore* current = CurrentInstance<PictureStore>::Get();
    return current ? *current : Process();
}

PictureStore& PictureStore::Process() {
    static PictureStore store;
    return store;
}

}  // namespace st
