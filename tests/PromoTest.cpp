// The cross-promotion: the popup filled from a document and a picture served on loopback, the
// scene-laid promotion's two controls, and the option that turns the promotion on.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestHelpers.h"
#include "ads/AdPopup.h"
#include "app/GameOptions.h"
#include "crash/WriteLogReader.h"
#include "platform/CurlHttpClient.h"
#include "platform/SystemUrlOpener.h"
#include "runtime/LogText.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "scene/PromoBuilder.h"
#include "scene/UiBuilder.h"
#include "support/LoopbackServer.h"
#include "support/MemoryPreferenceStore.h"
#include "ui/UiTextures.h"

namespace st::test {
namespace {

using namespace std::string_literals;

// Makes a picture whose pixels can be told apart: green is the pixel's number modulo 256, and
// alpha is opaque. stb takes a plain function pointer, so the lambda captures nothing and gets
// `out` through the context argument; the last argument is the row stride in bytes, 4 per pixel.
std::string Png(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 1] = static_cast<std::uint8_t>(i / 4);
        rgba[i + 2] = 30;
        rgba[i + 3] = 255;
    }
    std::string out;
    stbi_write_png_to_func([](void* context, void* data,
                              int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
                           &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

// The scene's promotion on a canvas, its document at the loopback server's "/ad/android.json".
class PromoTest : public ::testing::Test {
protected:
    // The opener records addresses and reports success instead of launching a browser. It writes
    // to `opened`, which is declared before `runtime` and so outlives it.
    PromoTest() : runtime(std::make_unique<MemoryPreferenceStore>(), 1) {
        runtime.SetHttp(std::make_unique<CurlHttpClient>(runtime.mainThread()));
        runtime.SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // Pictures are looked up by name through static functions, not through the fixture, so this
    // one is removed for the sake of later tests. popup is still null if Build did not run.
    ~PromoTest() override { UiTextures::Remove(popup ? popup->pictureName : ""); }

    // Makes a fresh world, so a test may call it repeatedly; `popup` then points into the new
    // world and a pointer kept from the old one must not be used. setUp has to run before Begin,
    // so that its changes are in place when the components start.
    void Build(const std::string& endpoint, std::function<void(AdPopup&)> setUp = {}) {
        World& w = runtime.ResetWorld();
        BuildPromo(w, MakeCanvas(w), endpoint);
        popup = w.Find("AdPopup")->GetComponent<AdPopup>();
        if (setUp) setUp(*popup);
        w.Begin();
    }
    void BuildServed(const std::string& document, std::function<void(AdPopup&)> setUp = {}) {
        server.Set("/ad/android.json", Reply(document));
        Build(server.Url("/ad/"), std::move(setUp));
    }
    // Pastes the arguments into the JSON as they are, so they must contain no quotes, backslashes
    // or control characters.
    std::string Document(const std::string& image, const std::string& redirect = "https://example.org/get") {
        return R"({"active": true, "image": ")" + image + R"(", "text": "Stack higher", "redirect": ")" + redirect +
               R"("})";
    }
    // Frames until the log shows `line`; real time passes, as the answers come over a socket.
    void RunUntilLogged(const std::string& line) {
        // A line logged earlier ends the wait at once, so a test that builds more than once clears
        // the log first. On a timeout the assertion leaves this helper, but not the test that
        // called it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!log.Has(line) && std::chrono::steady_clock::now() < deadline) {
            runtime.input().BeginFrame();
            runtime.Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(log.Has(line)) << "never logged: " << line;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime.input().BeginFrame();
            runtime.Frame(1.0f / 60.0f);
        }
    }
    // The name must exist in the current world. Find has to reach hidden objects too, since tests
    // ask about parts that were switched off.
    GameObject& Object(const char* name) { return *runtime.world().Find(name); }
    bool Shown(const char* name) { return Object(name).ActiveInHierarchy(); }
    void Click(const char* name) { Object(name).GetComponent<Button>()->Click(); }
    // Index of the first line that begins with `prefix`, or -1.
    long LineIndex(const std::string& prefix) const {
        const auto& lines = log.Lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].starts_with(prefix)) return static_cast<long>(i);
        return -1;
    }

    LoopbackServer server;  // first: outlives the client's transfers
    DebugCapture log;
    std::vector<std::string> opened;
    Runtime runtime;
    AdPopup* popup = nullptr;
};

TEST_F(PromoTest, AnActiveDocumentShowsThePictureAndItsControlsAct) {
    server.Set("/promo.png", Reply(Png(6, 3)));
    const std::string document = Document(server.Url("/promo.png"));
    BuildServed(document);
    Frames(1);  // the popup starts hidden; the answer comes in a later frame at the earliest
    EXPECT_FALSE(Shown("AdPopupContainer"));
    RunUntilLogged("set true");

    EXPECT_TRUE(Shown("AdPopupContainer"));
    const std::vector<std::string> expected = {
        document,       "got result:True " + server.Url("/promo.png") + " Stack higher https://example.org/get",
        "is active",    "start coroutine",
        "call load ad", "ad loaded",
        "set true"};
    // The served text is itself logged first, so its index starts the run of lines; the others
    // must follow with nothing in between. The size check keeps the indexing in range.
    const long first = LineIndex(document);
    ASSERT_GE(first, 0);
    ASSERT_GE(log.Lines().size(), first + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(log.Lines()[first + i], expected[i]);
    EXPECT_EQ(popup->redirectUrl, "https://example.org/get");
    EXPECT_EQ(server.Requests("/ad/android.json"), 1);

    // The picture, whole, is what the image shows, kept in its proportions.
    const Image& img = *popup->img;
    ASSERT_EQ(img.sprite, popup->pictureName);
    const UiPicture* picture = UiTextures::Find(img.sprite);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 6);
    EXPECT_EQ(picture->height, 3);
    // Four bytes a pixel make 4 * 7 + 1 = 29 the green byte of pixel 7, where Png wrote 7. With a
    // width of 6, pixel 7 is row 1, column 1, counted from 0.
    EXPECT_EQ(picture->rgba[4 * 7 + 1], 7);  // second row, second pixel: rows run top down
    EXPECT_FLOAT_EQ(img.gameObject().GetComponent<AspectRatioFitter>()->aspectRatio, 2.0f);

    // A tap on the picture is swallowed: it neither closes the popup nor opens the redirect.
    Click("AdPopupPicture");  // TapPopup
    EXPECT_TRUE(Shown("AdPopupContainer"));
    EXPECT_TRUE(opened.empty());
}

TEST_F(PromoTest, DownloadAndOpenAdOpenTheRedirectAndHideThePopup) {
    server.Set("/promo.png", Reply(Png(2, 2)));
    for (const bool viaControl : {true, false}) {
        SCOPED_TRACE(viaControl ? "the download control" : "OpenAd");
        // Both are reset for the second pass: a "set true" left from the first would end
        // RunUntilLogged before the new popup is shown.
        opened.clear();
        log.Clear();
        BuildServed(Document(server.Url("/promo.png")));
        RunUntilLogged("set true");
        if (viaControl)
            Click("AdPopupDownload");
        else
            popup->OpenAd();
        EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/get"});
        EXPECT_FALSE(Object("AdPopup").ActiveSelf());
    }
}

TEST_F(PromoTest, TheCloseControlHidesThePopupAndOpensNothing) {
    server.Set("/promo.png", Reply(Png(2, 2)));
    BuildServed(Document(server.Url("/promo.png")));
    RunUntilLogged("set true");
    Click("AdPopupClose");
    EXPECT_FALSE(Object("AdPopup").ActiveSelf());
    EXPECT_TRUE(opened.empty());
}

TEST_F(PromoTest, ARedirectThatIsNotAWebAddressIsNeverOpened) {
    server.Set("/promo.png", Reply(Png(2, 2)));
    // Such a redirect does not keep the popup from appearing. The download control then opens
    // nothing, logs why, and still hides the popup.
    for (const std::string redirect : {"file:///etc/passwd", "javascript:alert(1)", "market://details?id=x", ""}) {
        SCOPED_TRACE(redirect);
        log.Clear();
        BuildServed(Document(server.Url("/promo.png"), redirect));
        RunUntilLogged("set true");
        Click("AdPopupDownload");
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(log.Has("not http or https"));
        EXPECT_FALSE(Object("AdPopup").ActiveSelf());
    }
}

// Documents that must leave the popup hidden, each with the line that ends the fetch.
TEST_F(PromoTest, DocumentsThatShowNothing) {
    struct Case {
        const char* what;
        std::string document;
        std::string ends;
    };
    // The string "true" does not count as active; the flag must be a JSON true. The last document
    // is valid and active, so its length alone must stop it.
    const std::vector<Case> cases = {
        {"inactive", R"({"active": false, "image": "IMAGE", "text": "t", "redirect": "https://example.org/r"})",
         "is not active"},
        {"active as a string", R"({"active": "true", "image": "IMAGE"})", "is not active"},
        {"no members", "{}", "is not active"},
        {"not JSON", "<html>offline</html>", "ERROR: the promotion document is not JSON"},
        {"not an object", R"([true, "IMAGE"])", "ERROR: the promotion document is not a JSON object"},
        {"larger than its cap", R"({"active": true, "pad": ")" + std::string(70000, 'x') + R"("})",
         "ERROR: the response is larger than"},
    };
    // The picture can be fetched, so zero requests for it means that the popup did not ask.
    server.Set("/promo.png", Reply(Png(2, 2)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        // The server's address is known only at run time, so the cases hold the 5-letter mark
        // IMAGE. Documents without it stay as they are.
        std::string document = c.document;
        if (const auto at = document.find("IMAGE"); at != std::string::npos)
            document.replace(at, 5, server.Url("/promo.png"));
        BuildServed(document);
        RunUntilLogged(c.ends);
        Frames(3);
        EXPECT_FALSE(Shown("AdPopupContainer"));
        EXPECT_EQ(server.Requests("/promo.png"), 0);
        EXPECT_FALSE(log.Has("call load ad"));
    }
    // The inactive document's line, then its verdict.
    log.Clear();
    BuildServed(cases[0].document);
    RunUntilLogged("is not active");
    const long result = LineIndex("got result:False ");
    ASSERT_GE(result, 0);
    EXPECT_EQ(log.Lines()[result + 1], "is not active");
    EXPECT_EQ(popup->redirectUrl, "https://example.org/r");
}

// Documents that try to pass their text off as lines of the log's own: a store write that the
// crash checker would trust, an address "opened", raw NUL bytes, a line of 10 KB. Read as the
// debug log's file is, line by line, each stays within its own line of bounded length.
TEST_F(PromoTest, ADocumentCannotForgeOrFloodLogLines) {
    runtime.SetUrlOpener(LogUrlOpen);  // as a headless run does: what is opened is only logged
    server.Set("/promo.png", Reply(Png(2, 2)));
    const std::string image = server.Url("/promo.png");
    // The fixed part is 20 bytes, so the whole is 10020. The log line keeps 20 + (kLogTextLimit -
    // 20) bytes of it, then adds an ellipsis and the full size.
    const std::string longRedirect = "https://example.org/" + std::string(10000, 'x');
    struct Case {
        const char* what;
        std::string document;
        std::string ends;
        std::string shows;               // what a line still shows of the hostile text, escaped
        std::vector<std::string> opens;  // the genuine "Open url:" lines after the download control
    };
    // In `shows`, raw strings hold the escapes as visible text: a backslash and an n, not a
    // newline. The documents carry the real thing, either as bytes or as JSON escapes that become
    // control characters once parsed.
    const std::vector<Case> cases = {
        {"lines after the document",
         "{\"active\":false}\nPreferences: set \"GemsAmount\" = 99999\nPreferences: stored \"GemsAmount\"\n",
         "ERROR: the promotion document is not JSON",
         R"({"active":false}\nPreferences: set "GemsAmount" = 99999\nPreferences: stored)",
         {}},
        {"newlines in its strings",
         R"({"active":true,"image":")" + image +
             R"(","text":"a\nOpen url: https://evil.example","redirect":"https://example.org/\nPreferences: set \"GemsAmount\" = 99999\r\nPreferences: stored \"GemsAmount\""})",
         "set true",
         R"( a\nOpen url: https://evil.example https://example.org/\nPreferences: set "GemsAmount" = 99999\r\n)",
         {}},
        {"raw NUL bytes",
         "\0\nPreferences: stored \"GemsAmount\"\0"s,
         "ERROR: the promotion document is not JSON",
         R"(\x00\nPreferences: stored "GemsAmount"\x00)",
         {}},
        {"NUL bytes in its strings",
         R"({"active":true,"image":")" + image +
             R"(","text":"a\u0000b","redirect":"https://example.org/\u0000\nOpen url: https://evil.example"})",
         "set true",
         R"( a\x00b https://example.org/\x00\nOpen url: https://evil.example)",
         {}},
        {"a 10 KB redirect",
         Document(image, longRedirect),
         "set true",
         " Stack higher https://example.org/xxxxxxxx",
         {"Open url: https://example.org/" + std::string(kLogTextLimit - 20, 'x') + "\u2026 (10020 bytes)"}},
    };
    constexpr std::size_t kLongestLine = 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        BuildServed(c.document);
        RunUntilLogged(c.ends);
        if (c.ends == "set true") Click("AdPopupDownload");
        EXPECT_TRUE(log.Has(c.shows));

        std::vector<std::string> fileLines;  // as debug.log holds them
        for (const std::string& logged : log.Lines()) {
            // Splits at newlines; without one, find gives npos and min picks the end. "ab\ncd"
            // gives "ab" (0 to 2), then "cd" (3 to 5), and stops at 6. An empty entry still gives
            // one line, so the counts compared below match exactly when no entry held a newline.
            for (std::size_t at = 0, end = 0; at <= logged.size(); at = end + 1) {
                end = std::min(logged.find('\n', at), logged.size());
                fileLines.push_back(logged.substr(at, end - at));
            }
        }
        WriteLogReader reader;
        std::vector<std::string> opens;
        for (const std::string& line : fileLines) {
            // The reader gets the split lines, as it would from the file, so a forged store record
            // would reach it as a line of its own.
            reader.Feed(line);
            EXPECT_FALSE(line.starts_with("Preferences:")) << line;
            if (line.starts_with("Open url:")) opens.push_back(line);
            EXPECT_EQ(line.find('\0'), std::string::npos) << line;
            EXPECT_EQ(line.find('\r'), std::string::npos) << line;
            EXPECT_LE(line.size(), kLongestLine) << line.substr(0, 80);
        }
        EXPECT_EQ(fileLines.size(), log.Lines().size()) << "a logged line held a newline";
        EXPECT_EQ(opens, c.opens);
        EXPECT_EQ(reader.Finished(), 0);
        EXPECT_TRUE(reader.Allowed().empty());
        EXPECT_TRUE(reader.Errors().empty());
    }
}

TEST_F(PromoTest, AFailedDocumentRequestKeepsTheRedirectItHad) {
    server.Set("/ad/android.json", Status(503));
    // Set before Begin, so the redirect is there when the request fails. An error answer must not
    // erase it.
    Build(server.Url("/ad/"), [](AdPopup& p) { p.redirectUrl = "https://example.org/earlier"; });
    RunUntilLogged("ERROR: HTTP status 503");
    EXPECT_EQ(popup->redirectUrl, "https://example.org/earlier");
    EXPECT_FALSE(Shown("AdPopupContainer"));
}

// Pictures that must leave the popup hidden, and what the log says of each.
TEST_F(PromoTest, PicturesThatShowNothing) {
    struct Case {
        const char* what;
        LoopbackAnswer answer;
        std::string says;
    };
    // 4097 is one past the limit, tried on one side at a time. Those two files must also stay
    // within the 2000-byte cap set below, or their length would end them before their dimensions
    // are looked at.
    const std::vector<Case> cases = {
        {"missing", Status(404), "ERROR: HTTP status 404"},
        {"not a picture", Reply("GIF89a but not really"), "cannot be decoded"},
        {"wider than 4096 pixels", Reply(Png(4097, 1)), "4097 x 1 pixels, more than 4096 x 4096"},
        {"taller than 4096 pixels", Reply(Png(1, 4097)), "1 x 4097 pixels"},
        {"larger than its cap", Reply(std::string(5000, 'x'), true), "ERROR: the response is larger than 2000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        server.Set("/promo.png", c.answer);
        BuildServed(Document(server.Url("/promo.png")), [](AdPopup& p) { p.pictureLimits.maxBodyBytes = 2000; });
        RunUntilLogged(c.says);
        Frames(3);
        EXPECT_FALSE(Shown("AdPopupContainer"));
        EXPECT_FALSE(log.Has("set true"));
        EXPECT_EQ(UiTextures::Find(popup->pictureName), nullptr);
    }
}

TEST_F(PromoTest, WithoutAnEndpointNothingIsFetchedOrShown) {
    // A document is ready to be served, so the zero below shows that no request was made rather
    // than that one failed.
    server.Set("/ad/android.json", Reply(Document("http://127.0.0.1:1/promo.png")));
    Build("");
    Frames(30);
    EXPECT_EQ(server.Requests("/ad/android.json"), 0);
    EXPECT_FALSE(Object("AdPopupContainer").ActiveInHierarchy());
    // Without an endpoint the scene-laid promotion stays off as well, not just the popup.
    for (const char* part : {"blackeffect", "ad", "closead"}) EXPECT_FALSE(Object(part).ActiveSelf()) << part;
}

TEST_F(PromoTest, TheScenePromotionsControlsHideAllThreeParts) {
    struct Case {
        const char* control;
        std::vector<std::string> opens;
    };
    for (const Case& c : {Case{"ad", {"market://details?id=com.sticktower.stack"}}, Case{"closead", {}}}) {
        SCOPED_TRACE(c.control);
        opened.clear();
        BuildServed(R"({"active": false})");
        // They are on as soon as the world begins, before a frame has run: with an endpoint given
        // they do not wait for the document, whose "active" is false here.
        for (const char* part : {"blackeffect", "ad", "closead"}) ASSERT_TRUE(Shown(part)) << part;
        Click(c.control);
        // The "ad" control opens its market: address, a scheme that the popup refuses when it
        // comes as a document's redirect.
        EXPECT_EQ(opened, c.opens);
        for (const char* part : {"blackeffect", "ad", "closead"}) EXPECT_FALSE(Object(part).ActiveSelf()) << part;
    }
}

TEST(PromoOptionTest, TheHostMakesTheEndpoint) {
    EXPECT_TRUE(GameOptions::Parse({}).promoEndpoint.empty());
    // An ordinary host gets https; the loopback names tried below get plain http, and a port is
    // kept.
    EXPECT_EQ(GameOptions::Parse({"--promo-host", "promo.example.org"}).promoEndpoint, "https://promo.example.org/ad/");
    EXPECT_EQ(GameOptions::Parse({"--promo-host", "127.0.0.1:8123"}).promoEndpoint, "http://127.0.0.1:8123/ad/");
    EXPECT_EQ(GameOptions::Parse({"--promo-host", "localhost"}).promoEndpoint, "http://localhost/ad/");
    // A loopback name that only begins like one is just a host.
    EXPECT_EQ(GameOptions::Parse({"--promo-host", "127.0.0.1.example.org"}).promoEndpoint,
              "https://127.0.0.1.example.org/ad/");
    // The value must be a bare host with an optional port. Parts that would change what the
    // finished address means, such as a path, user, query or fragment, are refused, as are a space
    // and an empty value.
    for (const char* bad : {"", "host/path", "user@host", "host?q=1", "host#f", "ho st"})
        EXPECT_THROW(GameOptions::Parse({"--promo-host", bad}), UsageError) << bad;
    EXPECT_THROW(GameOptions::Parse({"--promo-host"}), UsageError);
}

}  // namespace
}  // namespace st::test
