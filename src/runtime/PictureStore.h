#pragma once
// Pictures by name for one game's UI (UiTextures reaches the current store). A version stamps
// every picture set, unique across all stores of the process, so a renderer that draws several
// games never takes one game's picture for another's. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/CurrentInstance.h"

namespace st {

struct UiPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom
    std::uint64_t version = 0;       // unique among every picture ever set
};

class PictureStore {
public:
    /// Sets or replaces the picture; false (and nothing changes) when `rgba` is not width x height x 4 bytes.
    bool Set(std::string_view name, int width, int height, std::vector<std::uint8_t> rgba);
    void Remove(std::string_view name);
    /// nullptr when no picture has that name.
    const UiPicture* Find(std::string_view name) const;

    PictureStore() = default;
    ~PictureStore() { CurrentInstance<PictureStore>::Forget(this); }
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    /// The current store (CurrentInstance), or the process's own where none was made current.
    static PictureStore& Current();
    static PictureStore& Process();

    /// While alive, the store is this thread's current one.
    using Scope = CurrentInstance<PictureStore>::Scope;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, UiPicture, Hash, std::equal_to<>> pictures_;
};

}  // namespace st
