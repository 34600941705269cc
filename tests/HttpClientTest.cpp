// The libcurl client against a real server on loopback: bodies, statuses, the size cap, redirects,
// schemes, timeouts, credentials kept out of errors and logs, and shutdown with transfers under way.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestHelpers.h"
#include "platform/CurlHttpClient.h"
#include "runtime/MainThreadQueue.h"
#include "support/LoopbackServer.h"

#if defined(__SANITIZE_THREAD__)
// The loopback server's library is built without ThreadSanitizer, which then cannot see its
// threads' handoffs and reports races inside it; this binary's own code is still checked.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libcpp-httplib.so\ncalled_from_lib:libssl.so\ncalled_from_lib:libcrypto.so\n";
}
#endif

namespace st::test {
namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Listening()); }

    // Drains the main-thread queue until the result has come, which only the queue delivers.
    HttpResult Fetch(const std::string& url, HttpLimits limits = {}) {
        std::optional<HttpResult> got;
        client.Get({url, limits}, [&](HttpResult r) { got = std::move(r); });
        Await([&] { return got.has_value(); });
        return got.value_or(HttpResult{});
    }
    template <class Done>
    void Await(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            queue.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done()) << "no result within 30 s";
    }

    LoopbackServer server;  // first: outlives the client's transfers
    MainThreadQueue queue;
    CurlHttpClient client{queue};
};

TEST_F(HttpClientTest, DeliversBinaryBodiesOfConcurrentRequests) {
    std::vector<std::string> bodies;
    for (int i = 0; i < 6; ++i) {
        std::string body(1000 + i * 777, '\0');
        for (std::size_t k = 0; k < body.size(); ++k) body[k] = static_cast<char>((k * 31 + i) & 0xFF);
        server.Set("/b" + std::to_string(i), Reply(body, i % 2 == 1));
        bodies.push_back(std::move(body));
    }
    std::vector<std::optional<HttpResult>> got(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i)
        client.Get({server.Url("/b" + std::to_string(i)), {}}, [&got, i](HttpResult r) { got[i] = std::move(r); });
    Await([&] {
        for (auto& g : got)
            if (!g) return false;
        return true;
    });
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        ASSERT_TRUE(got[i]);
        EXPECT_TRUE(got[i]->ok) << i << ": " << got[i]->error;
        EXPECT_EQ(got[i]->status, 200);
        EXPECT_EQ(got[i]->body, bodies[i]) << i;
    }
}

TEST_F(HttpClientTest, TheSizeCapAllowsItsOwnSizeAndAbortsPastIt) {
    HttpLimits limits;
    limits.maxBodyBytes = 5000;
    for (const bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "with Content-Length");
        server.Set("/at", Reply(std::string(5000, 'a'), chunked));
        server.Set("/past", Reply(std::string(200000, 'b'), chunked));
        const HttpResult at = Fetch(server.Url("/at"), limits);
        EXPECT_TRUE(at.ok) << at.error;
        EXPECT_EQ(at.body.size(), 5000u);
        const HttpResult past = Fetch(server.Url("/past"), limits);
        EXPECT_FALSE(past.ok);
        EXPECT_TRUE(past.body.empty());
        EXPECT_NE(past.error.find("larger than 5000 bytes"), std::string::npos) << past.error;
    }
}

TEST_F(HttpClientTest, FailuresSayWhy) {
    server.Set("/gone", Status(404));
    server.Set("/target", Reply("arrived"));
    server.Set("/hop", RedirectTo("/target"));
    server.Set("/loop", RedirectTo("/loop"));
    server.Set("/to-file", RedirectTo("file:///etc/hostname"));
    server.Set("/to-ftp", RedirectTo("ftp://127.0.0.1/x"));
    const HttpResult hop = Fetch(server.Url("/hop"));
    EXPECT_TRUE(hop.ok) << hop.error;
    EXPECT_EQ(hop.body, "arrived");

    struct Case {
        std::string url;
        long status;
        std::string says;
    };
    const std::vector<Case> cases = {
        {server.Url("/gone"), 404, "HTTP status 404"},
        {server.Url("/loop"), 302, "redirects"},
        {server.Url("/to-file"), 302, "file"},
        {server.Url("/to-ftp"), 302, "ftp"},
        {"ftp://127.0.0.1/x", 0, "ftp"},
        {"file:///etc/hostname", 0, "file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const HttpResult r = Fetch(c.url);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.body.empty());
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    }
    EXPECT_LE(server.Requests("/loop"), 1 + CurlHttpClient::kMaxRedirects);
}

TEST_F(HttpClientTest, AnAnswerThatNeverComesTimesOut) {
    server.Set("/slow", Held());
    HttpLimits limits;
    limits.totalTimeout = std::chrono::milliseconds(300);
    const HttpResult r = Fetch(server.Url("/slow"), limits);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST_F(HttpClientTest, CredentialsAndQueriesStayOutOfErrorsAndTheLog) {
    DebugCapture log;
    const std::string port = std::to_string(server.Port());
    for (const std::string& url :
         std::vector<std::string>{"http://agent:s3cr3tpass@127.0.0.1:" + port + "/missing?token=t0k3nvalue",
                                  "http://agent:s3cr3tpass@127.0.0.1:1/refused?token=t0k3nvalue"}) {
        const HttpResult r = Fetch(url);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        for (const char* secret : {"s3cr3tpass", "t0k3nvalue"}) {
            EXPECT_EQ(r.error.find(secret), std::string::npos) << r.error;
            EXPECT_FALSE(log.Has(secret));
        }
    }
}

// A certificate that vouches for itself, for 127.0.0.1, made afresh for each run.
struct SelfSignedCertificate {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    SelfSignedCertificate() {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSignedCertificate() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

TEST(HttpClientTlsTest, AServerWhoseCertificateNoAuthorityVouchesForIsRefused) {
    SelfSignedCertificate certificate;
    ASSERT_NE(certificate.key, nullptr);
    httplib::SSLServer server(certificate.cert, certificate.key);
    ASSERT_TRUE(server.is_valid());
    server.Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("private", "text/plain"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });

    MainThreadQueue queue;
    std::optional<HttpResult> got;
    {
        CurlHttpClient client(queue);
        client.Get({"https://127.0.0.1:" + std::to_string(port) + "/x", {}}, [&](HttpResult r) { got = std::move(r); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!got && std::chrono::steady_clock::now() < deadline) {
            queue.Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    while (!server.is_running()) std::this_thread::yield();
    server.stop();
    thread.join();
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->ok);
    EXPECT_TRUE(got->body.empty());
    EXPECT_NE(got->error.find("certificate"), std::string::npos) << got->error;
}

TEST(HttpClientShutdownTest, DestroyingTheClientAbortsTransfersAndDropsTheirCallbacks) {
    LoopbackServer server;
    ASSERT_TRUE(server.Listening());
    server.Set("/slow", Held());
    MainThreadQueue queue;
    bool called = false;
    {
        CurlHttpClient client(queue);
        client.Get({server.Url("/slow"), {}}, [&](HttpResult) { called = true; });
        // Under way: the server holds it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (server.Requests("/slow") == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(server.Requests("/slow"), 1);
    }
    queue.Drain();
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace st::test
