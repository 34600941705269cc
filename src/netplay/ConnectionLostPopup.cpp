/*
 * Refreshes the popup's line from the online play's view, putting a stock sentence where that line
 * would be empty or repeat the title.
 */
#include "netplay/ConnectionLostPopup.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "netplay/OnlinePlay.h"

namespace st {

std::string ConnectionLostPopup::LineOf(const std::string& why) {
    const std::string_view title = kTitle;
    // Lengths count too: "connection lost" equals the title, a longer line that starts the same
    // does not.
    const bool sameAsTitle = std::equal(why.begin(), why.end(), title.begin(), title.end(), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
    return why.empty() || sameAsTitle ? kNoGame : why;
}

void ConnectionLostPopup::Update() {
    if (Play && Line) Line->text = LineOf(Play->View().line);
}

}  // namespace st
