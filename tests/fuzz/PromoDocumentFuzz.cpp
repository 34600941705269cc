// Any answer from the promotion's server: read as a document or refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ads/PromoDocument.h"
#include "fuzz/FuzzCheck.h"

using st::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const auto doc = st::ReadPromoDocument(json, problem);
    Check(doc.has_value() || !problem.empty(), "a refused document without a reason");
    // Members are copied out of the input, so none can be longer than it.
    if (doc)
        Check(doc->image.size() + doc->text.size() + doc->redirect.size() <= size, "members longer than the input");
    return 0;
}
