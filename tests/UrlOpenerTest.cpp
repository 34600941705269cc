// Which addresses the desktop's handler may get, and the headless stand-in's evidence. The only
// programs launched are stand-ins for xdg-mime and xdg-open, first on the PATH.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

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

// xdg-mime and xdg-open stand-ins in a folder put first on the PATH, for as long as it lives:
// xdg-mime names the file `handler` holds (none while it is absent); xdg-open writes its address
// to `opened`.
class FakeDesktop {
public:
    FakeDesktop() : path_(getenv("PATH") ? getenv("PATH") : "") {
        Script("xdg-mime", "cat \"$(dirname \"$0\")/handler\" 2>/dev/null\n");
        Script("xdg-open",
               "echo \"$1\" > \"$(dirname \"$0\")/opened.part\"\n"
               "mv \"$(dirname \"$0\")/opened.part\" \"$(dirname \"$0\")/opened\"\n");
        setenv("PATH", (dir_.Path().string() + ":" + path_).c_str(), 1);
    }
    ~FakeDesktop() { setenv("PATH", path_.c_str(), 1); }
    void NameAHandler() { std::ofstream(dir_.Path() / "handler") << "store.desktop\n"; }
    // What xdg-open was given, once it has run (it is not waited for); empty after two seconds.
    std::string Opened() const {
        for (int i = 0; i < 200 && !std::filesystem::exists(dir_.Path() / "opened"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(dir_.Path() / "opened");
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    void Script(const char* name, const std::string& body) {
        const auto file = dir_.Path() / name;
        std::ofstream(file) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    TempDir dir_;
    std::string path_;
};

TEST(UrlOpenerTest, AStoreAddressOpensOnlyWhereAProgramTakesIt) {
    FakeDesktop desktop;
    DebugCapture log;
    EXPECT_FALSE(OpenUrlWithSystem("market://details?id=com.example")) << "no program for market:// here";
    EXPECT_TRUE(log.Has("No program here opens market:// addresses"));
    EXPECT_EQ(desktop.Opened(), "") << "nothing was launched";

    desktop.NameAHandler();
    EXPECT_TRUE(OpenUrlWithSystem("market://details?id=com.example"));
    EXPECT_EQ(desktop.Opened(), "market://details?id=com.example\n");
}

TEST(UrlOpenerTest, AWebAddressGoesToTheBrowserWithoutAsking) {
    FakeDesktop desktop;
    EXPECT_TRUE(OpenUrlWithSystem("https://example.org/a"));
    EXPECT_EQ(desktop.Opened(), "https://example.org/a\n");
}

}  // namespace
}  // namespace st::test
