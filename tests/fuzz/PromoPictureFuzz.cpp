// Any bytes as the promotion's picture: decoded within the size limit, or refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ads/PromoPicture.h"
#include "fuzz/FuzzCheck.h"

using st::fuzz::Check;

// Small, so that the fuzzer spends its time in the decoder rather than on huge blank pictures;
// the limit is checked the same way whatever its value.
constexpr int kMaxSide = 512;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    st::PromoPicture picture;
    std::string problem;
    if (st::DecodePromoPicture(bytes, picture, problem, kMaxSide)) {
        Check(picture.width > 0 && picture.height > 0, "a decoded picture without pixels");
        Check(picture.width <= kMaxSide && picture.height <= kMaxSide, "a decoded picture past the limit");
        Check(picture.rgba.size() == static_cast<std::size_t>(picture.width) * picture.height * 4,
              "the pixels do not fill the picture");
    } else {
        Check(!problem.empty(), "a refused picture without a reason");
    }
    return 0;
}
