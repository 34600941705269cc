#include "ads/PromoDocument.h"

#include <nlohmann/json.hpp>

namespace st {

namespace {

std::string StringMember(const nlohmann::json& doc, const char* key) {
    const auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<PromoDocument> ReadPromoDocument(std::string_view json, std::string& problem) {
    // No exceptions: a broken document is an everyday answer from a server, not a fault of ours.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        problem = "the promotion document is not JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        problem = "the promotion document is not a JSON object";
        return std::nullopt;
    }
    PromoDocument d;
    const auto active = doc.find("active");
    d.active = active != doc.end() && active->is_boolean() && active->get<bool>();
    d.image = StringMember(doc, "image");
    d.text = StringMember(doc, "text");
    d.redirect = StringMember(doc, "redirect");
    return d;
}

}  // namespace st
