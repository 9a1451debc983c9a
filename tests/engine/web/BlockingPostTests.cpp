// The blocking POST against real local servers: the answer as the server gave it (error statuses included,
// for the caller to judge), failures of the transfer with their text, and a rejected certificate.
#include <gtest/gtest.h>

#include <string>

#include "engine/web/BlockingPost.h"
#include "tests/support/HttpTestServer.h"

namespace engine {
namespace {

TEST(BlockingPost, GivesTheServersAnswerWithItsStatus) {
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.running());
    server.Set("/teapot", 418, "short and stout");
    struct Case {
        const char* path;
        long status;
        const char* body;
    };
    // Error statuses still count as a completed transfer, so 404 and 418 arrive with their bodies.
    // The redirect case expects the target's 200 and "hello", which means the POST call follows
    // redirects and reports the final answer.
    for (const Case& c :
         {Case{"/hello", 200, "hello"}, Case{"/redirect", 200, "hello"},
          Case{"/teapot", 418, "short and stout"}, Case{"/missing", 404, "<h1>Not Found</h1>"}}) {
        SCOPED_TRACE(c.path);
        BlockingPostRequest request;
        request.url = server.Url(c.path);
        request.body = "a=1";
        const BlockingPostResult result = BlockingPost(request);
        EXPECT_TRUE(result.transferred) << result.error;
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.body, c.body);
    }
}

TEST(BlockingPost, SendsTheBodyHeadersAndAgentAsGiven) {
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.running());
    BlockingPostRequest request;
    request.url = server.Url("/echo");
    request.body = "x=1&y=2";
    request.headers = {"Content-Type: text/plain", "X-Test: yes"};
    request.userAgent = "Tester/1";
    const BlockingPostResult result = BlockingPost(request);
    // The checks below read the echoed body, so the test stops here when there is none.
    ASSERT_TRUE(result.transferred) << result.error;
    // The echo path answers with the raw request as its body, which lets the test inspect what was
    // really sent, request line first.
    EXPECT_TRUE(result.body.starts_with("POST /echo HTTP/1.1\r\n")) << result.body;
    for (const char* line : {"Content-Type: text/plain\r\n", "X-Test: yes\r\n", "User-Agent: Tester/1\r\n"})
        EXPECT_NE(result.body.find(line), std::string::npos) << line;
    // The blank line ends the headers, so this proves the body follows them unchanged and with
    // nothing after it.
    EXPECT_TRUE(result.body.ends_with("\r\n\r\nx=1&y=2")) << result.body;
}

TEST(BlockingPost, ATransferThatFailsSaysWhy) {
    const std::string closed = "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/";
    // A refused connection and an unusable URL are reported in the same way: not transferred, a
    // non-empty error, and status 0 because no HTTP answer arrived.
    for (const std::string& url : {closed, std::string("ftp://127.0.0.1/"), std::string("")}) {
        SCOPED_TRACE(url);
        BlockingPostRequest request;
        request.url = url;
        const BlockingPostResult result = BlockingPost(request);
        EXPECT_FALSE(result.transferred);
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(result.status, 0);
    }
}

TEST(BlockingPost, ASelfSignedCertificateFailsVerification) {
    testsupport::SelfSignedTlsServer tls;
    if (!tls.running()) GTEST_SKIP() << "the openssl tool is not available";
    BlockingPostRequest request;
    request.url = tls.Url("/");
    const BlockingPostResult result = BlockingPost(request);
    EXPECT_FALSE(result.transferred);
    // This flag tells a rejected certificate apart from other failed transfers, and a non-zero
    // verify result carries the reason.
    EXPECT_TRUE(result.peerVerificationFailed) << result.error;
    EXPECT_NE(result.verifyResult, 0);
}

}  // namespace
}  // namespace engine
