#include "netplay/TurnClockRing.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace st {

float TurnClockRing::Fill(float left, float total) {
    if (!(total > 0)) return 1;
    return std::clamp(left / total, 0.0f, 1.0f);
}

void TurnClockRing::Show(float left, float total) {
    const bool warning = total > 0 && left <= kWarnSeconds;
    if (Ring) {
        Ring->fillAmount = Fill(left, total);
        Ring->color = warning ? warn : calm;
    }
    // Up to the next whole second, so "0" shows only once the time is out.
    if (Seconds)
        Seconds->text = total > 0 ? std::to_string(static_cast<int>(std::ceil(std::max(left, 0.0f)))) : std::string();
}

}  // namespace st
