#pragma once
// Pictures for the UI by name: a RawImage's texture, or an Image's sprite that is no built-in
// shape. Whoever has pixels (camera frames, downloaded pictures, sprites made in code) sets them
// here; every renderer uploads a picture again when its version changes. The static entry point
// to the current game's PictureStore; main thread only.
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/PictureStore.h"

namespace st {

class UiTextures {
public:
    /// Sets or replaces the picture; false (and nothing changes) when `rgba` is not width x height x 4 bytes.
    static bool Set(std::string_view name, int width, int height, std::vector<std::uint8_t> rgba) {
        return PictureStore::Current().Set(name, width, height, std::move(rgba));
    }
    static void Remove(std::string_view name) { PictureStore::Current().Remove(name); }
    /// nullptr when no picture has that name.
    static const UiPicture* Find(std::string_view name) { return PictureStore::Current().Find(name); }
};

}  // namespace st
