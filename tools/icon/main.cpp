// sticktower_icon FILE SIZE: writes the game's icon as a SIZE x SIZE PNG (the build makes the
// installed icons with it).
#include <charconv>
#include <iostream>
#include <string_view>

#include "IconPainter.h"
#include "render/Png.h"

int main(int argc, char** argv) {
    int size = 0;
    const std::string_view text = argc == 3 ? argv[2] : "";
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (argc != 3 || ec != std::errc() || end != text.data() + text.size() || size < 16 || size > 1024) {
        std::cerr << "usage: sticktower_icon FILE SIZE (SIZE from 16 to 1024)\n";
        return 2;
    }
    if (!st::WritePng(argv[1], size, size, st::icon::PaintIcon(size))) {
        std::cerr << "sticktower_icon: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
