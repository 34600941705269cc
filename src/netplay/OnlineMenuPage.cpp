/*
 * Copies the online play's line only in the stages Off, Failed and Lost, because the same field
 * also carries game results.
 */
#include "netplay/OnlineMenuPage.h"

#include "netplay/OnlinePlay.h"

namespace st {

std::string OnlineMenuPage::LineOf(const OnlineView& view) {
    switch (view.stage) {
        case OnlineStage::Off:
        case OnlineStage::Failed:
        case OnlineStage::Lost: return view.line;
        default: return {};
    }
}

void OnlineMenuPage::Update() {
    if (Play && Line) Line->text = LineOf(Play->View());
}

}  // namespace st
