#pragma once
// The cross-promotion's document: a JSON object with "active" (boolean), "image", "text" and
// "redirect" (strings). A member that is missing or of another type reads as false or empty;
// text that is not a JSON object reads as nothing at all.
#include <optional>
#include <string>
#include <string_view>

namespace st {

struct PromoDocument {
    bool active = false;
    std::string image;
    std::string text;
    std::string redirect;
};

/// The document, or nothing (with `problem` saying why) when `json` is not a JSON object.
std::optional<PromoDocument> ReadPromoDocument(std::string_view json, std::string& problem);

}  // namespace st
