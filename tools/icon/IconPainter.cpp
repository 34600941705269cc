#include "IconPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scene/Style.h"

namespace st::icon {

namespace {

struct Rgb {
    double r, g, b;
};

Rgb FromStyle(Color c) { return {c.r, c.g, c.b}; }
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }
double Smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The game's colours (VISUAL palette): backdrop gradient, table, wood and the held stick.
const Rgb kBackdropTop = FromStyle(style::Hex(0x2B3A4A));
const Rgb kBackdropBottom = FromStyle(style::kBackdropDeep);
const Rgb kGlow = FromStyle(style::Hex(0x3E5368));
const Rgb kTableTop = FromStyle(style::Hex(0x7A5636));
const Rgb kTableFront = FromStyle(style::Hex(0x6B4A2F));
const Rgb kWood = FromStyle(style::Hex(0xD8B07A));
const Rgb kGrain = FromStyle(style::Hex(0xB88A55));
const Rgb kEndGrain = FromStyle(style::Hex(0xC99B63));
const Rgb kRing = FromStyle(style::Hex(0xA57746));
const Rgb kHeld = {1.0, 0.67, 0.38};

// A rectangle in icon units (0..1, y down) with rounded corners.
struct Box {
    double x0, y0, x1, y1, radius;

    // Signed distance: negative inside.
    double Distance(double x, double y) const {
        const double hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
        const double qx = std::abs(x - (x0 + hx)) - hx + radius, qy = std::abs(y - (y0 + hy)) - hy + radius;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    }
    bool Contains(double x, double y) const { return Distance(x, y) <= 0; }
};

// The layout, in icon units: the backdrop fills the icon with a small margin, the table its
// lower fifth; the tower stands on the table in rows of end-on and lengthwise sticks in turn.
constexpr Box kBackdrop{0.04, 0.04, 0.96, 0.96, 0.2};
constexpr double kTableTopY = 0.775, kTableFrontY = 0.83;
constexpr double kTowerLeft = 0.23, kTowerRight = 0.69, kTowerBase = 0.80;
constexpr int kRows = 7;
constexpr double kRowHeight = 0.074, kRowGap = 0.016, kEndGap = 0.014;
constexpr int kPulledRow = 3;       // counted from the bottom; a lengthwise row
constexpr double kPulledBy = 0.16;  // how far that row's front stick is drawn out, to the right

double RowTop(int row) { return kTowerBase - (row + 1) * kRowHeight - row * kRowGap; }

// A lengthwise stick: lit from above and the left, its grain running along it.
Rgb LongStick(Rgb base, const Box& box, double x, double y, int row) {
    const double t = (y - box.y0) / (box.y1 - box.y0);
    const double wave = std::sin((t * 4.2 + 0.35 * std::sin(x * 9 + row * 1.7)) * 2 * std::numbers::pi);
    Rgb c = Mix(base, Scale(kGrain, base.r / kWood.r), 0.55 * Smooth(0.55, 0.95, wave));
    const double light = 1.12 - 0.3 * t - 0.12 * (x - kTowerLeft) / (kTowerRight - kTowerLeft);
    c = Scale(c, light);
    if (t < 0.16) c = Mix(c, {1, 1, 1}, 0.18);  // the top edge catches the light
    return c;
}

// A stick seen end-on: its end grain with the tree's rings round a centre below it.
Rgb EndStick(const Box& box, double x, double y, int index) {
    const double cx = box.x0 + (box.x1 - box.x0) * (0.25 + 0.22 * (index % 3)), cy = box.y1 + 0.025;
    const double ring = std::sin(std::hypot(x - cx, y - cy) * 2 * std::numbers::pi * 38);
    Rgb c = Mix(kEndGrain, kRing, 0.6 * Smooth(0.4, 0.9, ring));
    const double edge = -box.Distance(x, y);
    if (edge < 0.007) c = Scale(c, 0.84);  // a worn, darker rim
    return Scale(c, 1.08 - 0.16 * (x - kTowerLeft) / (kTowerRight - kTowerLeft));
}

// The colour of the tower at (x, y), or false where no stick is.
bool Tower(double x, double y, Rgb& out) {
    const double endWidth = (kTowerRight - kTowerLeft - 2 * kEndGap) / 3;
    for (int row = 0; row < kRows; ++row) {
        const double top = RowTop(row), bottom = top + kRowHeight;
        if (y < top || y > bottom) continue;
        if (row % 2 == 0) {
            for (int i = 0; i < 3; ++i) {
                const double left = kTowerLeft + i * (endWidth + kEndGap);
                const Box end{left, top, left + endWidth, bottom, 0.012};
                if (end.Contains(x, y)) {
                    out = EndStick(end, x, y, row * 3 + i);
                    return true;
                }
            }
            return false;
        }
        const Box stick{kTowerLeft, top, kTowerRight, bottom, 0.014};
        if (row != kPulledRow) {
            if (!stick.Contains(x, y)) return false;
            out = LongStick(kWood, stick, x, y, row);
            return true;
        }
        // The front stick drawn out in the held colour; the two behind it stay, in its shade.
        const Box pulled{kTowerLeft + kPulledBy, top, kTowerRight + kPulledBy, bottom, 0.014};
        if (pulled.Contains(x, y)) {
            out = LongStick(kHeld, pulled, x, y, row);
            return true;
        }
        if (!stick.Contains(x, y)) return false;
        const bool shaded = pulled.Contains(x - 0.014, y - 0.01) || x > pulled.x0 - 0.02;
        out = Scale(LongStick(kWood, stick, x, y, row), shaded ? 0.55 : 0.72);
        return true;
    }
    return false;
}

// One sample of the picture; alpha is 0 outside the backdrop and 1 inside.
bool Sample(double x, double y, Rgb& out) {
    if (!kBackdrop.Contains(x, y)) return false;
    out = Mix(kBackdropTop, kBackdropBottom, Smooth(0.0, 1.0, y));
    const double glow = std::max(0.0, 1 - std::hypot(x - 0.36, y - 0.3) / 0.5);
    out = Mix(out, kGlow, 0.6 * glow * glow);
    if (y >= kTableTopY) {
        const double grain = 0.04 * std::sin(y * 240 + 1.5 * std::sin(x * 14));  // runs along the table
        out = y < kTableFrontY ? Scale(kTableTop, 1.0 + grain + 0.1 * (y - kTableTopY) / (kTableFrontY - kTableTopY))
                               : Scale(kTableFront, 0.95 + grain - 0.5 * (y - kTableFrontY));
        // The tower's soft shadow, cast to the right by the light on the left.
        const double d = std::hypot((x - 0.49) / 0.29, (y - kTowerBase) / 0.03);
        out = Scale(out, 1 - 0.5 * Smooth(1.0, 0.2, d));
    }
    Tower(x, y, out);
    return true;
}

}  // namespace

std::vector<std::uint8_t> PaintIcon(int size) {
    if (size <= 0) return {};
    const int n = size <= 64 ? 8 : 4;  // samples per pixel along each axis
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    Rgb c{};
                    if (!Sample((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size, c)) continue;
                    r += c.r, g += c.g, b += c.b, a += 1;
                }
            }
            auto* p = &rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + px) * 4];
            const auto channel = [&](double v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(a > 0 ? v / a : 0.0, 0.0, 1.0) * 255));
            };
            p[0] = channel(r), p[1] = channel(g), p[2] = channel(b);
            p[3] = static_cast<std::uint8_t>(std::lround(a / (n * n) * 255));
        }
    }
    return rgba;
}

}  // namespace st::icon
