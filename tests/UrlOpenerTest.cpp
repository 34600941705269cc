// Which addresses the desktop's handler may get, and the headless stand-in's evidence. Nothing
// here launches a program: the addresses given to OpenUrlWithSystem are all refused.
#include <gtest/gtest.h>

#include <string>

#include "TestHelpers.h"
#include "platform/SystemUrlOpener.h"

namespace st::test {
namespace {

// The scheme is matched whatever its case, so HTTPS passes, and the store's market scheme passes
// beside the two web ones.
TEST(UrlOpenerTest, OnlyWebAndStoreAddressesMayBeOpened) {
    for (const char* ok :
         {"http://example.org", "https://example.org/a?b=c", "HTTPS://example.org", "market://details?id=com.example"})
        EXPECT_TRUE(IsOpenableUrl(ok)) << ok;
    // The near misses matter most here: an address with nothing after its slashes, one without
    // slashes, and good addresses spoiled by text or a space in front or by a line break inside.
    for (const char* refused : {"", "https://", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.org",
                                "xdg-open https://example.org", "-https://example.org", "https:example.org",
                                "https://example.org/\nrm -rf ~", " https://example.org"})
        EXPECT_FALSE(IsOpenableUrl(refused)) << refused;
}

TEST(UrlOpenerTest, RefusedAddressesAreLoggedByTheirSchemeOnly) {
    DebugCapture log;
    EXPECT_FALSE(OpenUrlWithSystem("file:///home/someone/secret-notes"));
    EXPECT_FALSE(LogUrlOpen("javascript:steal()"));
    EXPECT_TRUE(log.Has("Refused", "\"file\""));
    EXPECT_TRUE(log.Has("Refused", "\"javascript\""));
    // The scheme may appear in the log, but the rest of the address must not, since it can hold
    // private names or script text.
    EXPECT_FALSE(log.Has("secret-notes"));
    EXPECT_FALSE(log.Has("steal"));
}

TEST(UrlOpenerTest, TheHeadlessOpenerOnlyLeavesEvidence) {
    DebugCapture log;
    EXPECT_TRUE(LogUrlOpen("market://details?id=com.example"));
    EXPECT_TRUE(log.Has("Open url: market://details?id=com.example"));
}

}  // namespace
}  // namespace st::test
