#pragma once
// Pictures for the UI by name: a RawImage's texture, or an Image's sprite that is no built-in
// shape. Whoever has pixels (camera frames, downloaded pictures, sprites made in code) sets them
// here; every renderer uploads a picture again when its version changes. Process-wide, like the
// game's other static services, and main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace st {

struct UiPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom
    std::uint64_t version = 0;       // unique among every picture ever set
};

class UiTextures {
public:
    /// Sets or replaces the picture; false (and nothing changes) when `rgba` is not width x height x 4 bytes.
    static bool Set(std::string_view name, int width, int height, std::vector<std::uint8_t> rgba);
    static void Remove(std::string_view name);
    /// nullptr when no picture has that name.
    static const UiPicture* Find(std::string_view name);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, UiPicture, Hash, std::equal_to<>>;
    static Map& Pictures();
};

}  // namespace st
