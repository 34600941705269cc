/*
 * Reads a sprite name into a shape and has no failure result: exact names are tried first, then
 * those that take a number, and whatever is left becomes a Texture, even a known name with a bad
 * number.
 */
#include "render/UiSprites.h"

#include <charconv>

#include "runtime/Charconv.h"

namespace st {

namespace {
// "name" or "name:N" with N > 0; `value` keeps its default without a number.
bool Match(std::string_view sprite, std::string_view name, float& value) {
    if (!sprite.starts_with(name)) return false;
    sprite.remove_prefix(name.size());
    if (sprite.empty()) return true;
    if (sprite.front() != ':') return false;
    sprite.remove_prefix(1);
    float number = 0;
    const auto [end, error] = FromChars(sprite.data(), sprite.data() + sprite.size(), number);
    // The whole rest must be a number, so "ring:4px" fails; writing the test as !(number > 0) also
    // turns away NaN.
    if (error != std::errc{} || end != sprite.data() + sprite.size() || !(number > 0)) return false;
    value = number;
    return true;
}
}  // namespace

SpriteShape ParseSprite(std::string_view name) {
    SpriteShape s;
    using K = SpriteShape::Kind;
    float n = 0;
    if (name.empty() || name == "rect") return s;
    if (name == "pill") return {K::Rounded, -1, 0, 0};
    if (name == "circle") return {K::Circle, 0, 0, 0};
    if (n = 24; Match(name, "rounded", n)) return {K::Rounded, n, 0, 0};
    if (n = 0; Match(name, "ring", n)) return {K::Ring, 0, n, 0};
    if (n = 16; Match(name, "shadow", n)) return {K::Shadow, 24, 0, n};
    s.kind = K::Texture;
    return s;
}

}  // namespace st
