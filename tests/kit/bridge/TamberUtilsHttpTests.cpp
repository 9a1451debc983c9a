// The kit's blocking form POST against real local servers: what it sends, what it returns, every kind of
// failure logged as nothing, https spelled in any case, and the certificate check.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "kit/bridge/TamberUtils.h"
#include "tests/support/HttpTestServer.h"

namespace {

// Each test gets its own server. A failed ASSERT in SetUp keeps the test body from running, so no
// test posts to a server that is not there.
class TamberUtilsHttpTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()) << "the local HTTP server did not start"; }
    testsupport::HttpTestServer server;
};

TEST_F(TamberUtilsHttpTest, PostsTheBodyAsAsciiWithTheKitsHeaders) {
    // An accented letter (two UTF-8 bytes) and an emoji (four) each become one '?'.
    const auto answer =
        TamberUtils::HttpPost(server.Url("/echo"), "name=Jos\xC3\xA9&face=\xF0\x9F\x98\x80&x=1");
    // /echo gives back the raw request as its answer, so the checks below read exactly what went
    // over the wire.
    ASSERT_TRUE(answer.has_value());
    // 20 characters. The text passed in has 24 bytes, so a Content-Length counted before the
    // conversion to ASCII would show up as 24 here.
    const std::string body = "name=Jos?&face=?&x=1";
    const std::string& request = *answer;
    EXPECT_TRUE(request.starts_with("POST /echo HTTP/1.1\r\n")) << request;
    for (const std::string& header :
         std::vector<std::string>{"User-Agent: Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.2; .NET "
                                  "CLR 1.1.4322; .NET CLR 2.0.50727)",
                                  "Accept: */*", "Content-Type: application/x-www-form-urlencoded",
                                  "Content-Length: " + std::to_string(body.size())}) {
        // The line break on both sides makes this a match of the whole header line:
        // "Content-Length: 20" would not pass for 200.
        EXPECT_NE(request.find("\r\n" + header + "\r\n"), std::string::npos) << header << "\n" << request;
    }
    EXPECT_TRUE(request.ends_with("\r\n\r\n" + body)) << request;
}

TEST_F(TamberUtilsHttpTest, FollowsRedirects) {
    EXPECT_EQ(TamberUtils::HttpPost(server.Url("/redirect"), "a=1"), "hello");
}

TEST_F(TamberUtilsHttpTest, EveryFailureIsLoggedAndGivesNothing) {
    const std::string closed = "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/echo";
    // The ftp case names the port of the running server, so it cannot fail merely because nobody
    // listens there.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"an HTTP error status", server.Url("/missing")},
        {"connection refused", closed},
        {"not http", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/echo"},
        {"not an address", "http://"},
        {"empty", ""},
    };
    for (const auto& [what, url] : cases) {
        SCOPED_TRACE(what);
        // A new capture for each case, so a line logged by an earlier one cannot satisfy the
        // check.
        engine::LogCapture log;
        EXPECT_EQ(TamberUtils::HttpPost(url, "a=1"), std::nullopt);
        EXPECT_TRUE(log.Contains("TamberUtils.HttpPost to " + url + " failed", engine::LogLevel::Error));
    }
}

TEST_F(TamberUtilsHttpTest, AServerThatNeverAnswersTimesOut) {
    engine::LogCapture log;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(TamberUtils::HttpPost(server.Url("/hang"), "a=1"), std::nullopt);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_TRUE(log.Contains("timed out", engine::LogLevel::Error));
    // The lower bound shows that the call really waited instead of failing at once; the upper one,
    // that the wait ends. Both are loose to allow for a slow machine.
    EXPECT_GT(waited, 4.0);
    EXPECT_LT(waited, 15.0);
}

TEST_F(TamberUtilsHttpTest, HttpsInAnyCaseSpeaksTlsAndAsksForHttp10) {
    for (const char* scheme : {"https", "HTTPS", "HtTpS"}) {
        SCOPED_TRACE(scheme);
        engine::LogCapture log;
        const std::string url =
            std::string(scheme) + "://127.0.0.1:" + std::to_string(server.port()) + "/echo";
        // The server speaks no TLS, so the handshake cannot finish and the post must fail. What
        // counts is the first message it received.
        EXPECT_EQ(TamberUtils::HttpPost(url, "a=1"), std::nullopt);
        EXPECT_TRUE(log.Contains("TamberUtils.HttpPost to " + url + " failed", engine::LogLevel::Error));
        // The plain server saw a TLS handshake whose protocol offer (ALPN) is HTTP/1.0 alone.
        const std::vector<std::string> received = server.Received();
        ASSERT_FALSE(received.empty());
        const std::string& hello = received.back();
        ASSERT_GE(hello.size(), 2u);
        // A TLS record opens with its type, 0x16 for a handshake, and then the major version, 3.
        EXPECT_EQ(hello[0], '\x16');
        EXPECT_EQ(hello[1], '\x03');
        // ALPN puts a length byte before each name: 8 for "http/1.0", 2 for "h2".
        EXPECT_NE(hello.find("\x08http/1.0"), std::string::npos);
        EXPECT_EQ(hello.find("http/1.1"), std::string::npos);
        EXPECT_EQ(hello.find(std::string("\x02h2", 3)), std::string::npos);
    }
}

TEST(TamberUtilsTlsTest, ASelfSignedCertificateIsRejected) {
    testsupport::SelfSignedTlsServer tls;
    if (!tls.running()) GTEST_SKIP() << "the openssl tool is not available";
    // substr(5) cuts off "https" and keeps the rest from "://", so the second address differs only
    // in the case of its scheme.
    for (std::string url : {tls.Url("/"), "HTTPS" + tls.Url("/").substr(5)}) {
        SCOPED_TRACE(url);
        engine::LogCapture log;
        EXPECT_EQ(TamberUtils::HttpPost(url, "a=1"), std::nullopt);
        EXPECT_TRUE(log.Contains("the server certificate was rejected", engine::LogLevel::Error));
    }
}

TEST(TamberUtilsTlsTest, ValidationPassesOnlyWithoutError) {
    EXPECT_TRUE(TamberUtils::CheckValidationResult(0));
    // Any code but 0 counts as a refusal, negative ones included.
    for (long failure : {1L, 10L, 18L, 19L, 20L, 62L, -1L})
        EXPECT_FALSE(TamberUtils::CheckValidationResult(failure));
}

}  // namespace
