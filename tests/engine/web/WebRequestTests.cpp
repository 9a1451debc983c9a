// Asynchronous web requests against a real local server: answers and network failures, redirects, the
// body limit, time-outs that never stall the frame loop, form POSTs, routines, requests let go, the trace.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/web/FormEncoding.h"
#include "tests/engine/web/WebTestSupport.h"

namespace webtest {
namespace {

using engine::WebModule;
using engine::WebRequest;

// Collects the trace lines of kind "web" while it lives.
class WebTrace {
public:
    // The sink captures this object's address, so the object must stay in place while it lives.
    // Each text is copied into an owned string because a view need not outlive the callback.
    WebTrace() {
        engine::Trace::SetSink([this](std::string_view kind, std::string_view text) {
            if (kind == "web") lines.emplace_back(text);
        });
    }
    // Removing the sink before the members are destroyed keeps later trace calls from writing to a
    // dead list.
    ~WebTrace() { engine::Trace::SetSink(nullptr); }
    std::vector<std::string> lines;
};

TEST_F(WebTest, GetEndsWithAnAnswerOrANetworkError) {
    struct Case {
        const char* what;
        std::string url;
        bool networkError;
        int status;
        std::string body;
        std::string finalUrl;
    };
    const std::string closed = "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort());
    // A network error leaves status 0 and both body and final URL empty, while any HTTP answer,
    // 404 included, is not an error. The ftp case uses the live server's port, so its failure is
    // not just a refused connection.
    const std::vector<Case> cases = {
        {"a page", server.Url("/hello"), false, 200, "hello", server.Url("/hello")},
        {"a 404 page is an answer", server.Url("/missing"), false, 404, "<h1>Not Found</h1>",
         server.Url("/missing")},
        {"a redirect is followed", server.Url("/redirect"), false, 200, "hello", server.Url("/hello")},
        {"endless redirects", server.Url("/loop"), true, 0, "", ""},
        {"connection refused", closed + "/hello", true, 0, "", ""},
        {"not http", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/hello", true, 0, "", ""},
        {"a local file", "file:///etc/hostname", true, 0, "", ""},
        {"not an address", "http://", true, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto request = Fetch(WebRequest::Get(c.url));
        EXPECT_EQ(request->networkError(), c.networkError) << request->error();
        // The error text is non-empty exactly when the request ended in a network error.
        EXPECT_EQ(request->error().empty(), !c.networkError);
        EXPECT_EQ(request->status(), c.status);
        EXPECT_EQ(request->text(), c.body);
        EXPECT_EQ(request->finalUrl(), c.finalUrl);
    }
    // Failed requests must leave the pending count as well as answered ones.
    EXPECT_EQ(web.pending(), 0u);
}

TEST_F(WebTest, BodyComesAsTextAndAsBytes) {
    const auto request = Fetch(WebRequest::Get(server.Url("/bytes")));
    ASSERT_FALSE(request->networkError()) << request->error();
    ASSERT_EQ(request->bytes().size(), 256u);
    // The body holds each byte value once, in order. It starts with a zero byte, so the text form
    // must keep its length rather than stop at the first NUL.
    for (size_t i = 0; i < 256; ++i) EXPECT_EQ(request->bytes()[i], i);
    EXPECT_EQ(request->text().size(), 256u);
    EXPECT_EQ(request->text()[0], '\0');
}

TEST_F(WebTest, BodyOverTheLimitIsANetworkError) {
    struct Case {
        size_t limit;
        size_t size;
        bool fails;
    };
    const size_t byDefault = WebModule::kDefaultMaxBodyBytes;
    EXPECT_EQ(byDefault, size_t{8} << 20);
    // The limit is inclusive: with 1000 allowed, a body of 1000 bytes passes and one of 1001
    // fails. The default is set explicitly in the later rows because the earlier ones have changed
    // it.
    for (const Case& c : std::vector<Case>{{1000, 1000, false},
                                           {1000, 1001, true},
                                           {byDefault, byDefault, false},
                                           {byDefault, byDefault + 1, true}}) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + ", body " + std::to_string(c.size));
        WebModule::SetMaxBodyBytes(c.limit);
        const auto request = Fetch(WebRequest::Get(server.Url("/big/" + std::to_string(c.size))));
        EXPECT_EQ(request->networkError(), c.fails) << request->error();
        if (c.fails) {
            EXPECT_NE(request->error().find("limit"), std::string::npos) << request->error();
            // An oversized body is discarded whole, not handed over cut short.
            EXPECT_TRUE(request->text().empty());
        } else {
            EXPECT_EQ(request->text().size(), c.size);
        }
    }
}

TEST_F(WebTest, TimeOutIsANetworkErrorAndFramesKeepRunningMeanwhile) {
    WebModule::SetTimeoutSeconds(0.5f);
    for (const char* path : {"/hang", "/trickle"}) {
        SCOPED_TRACE(path);
        const auto request = WebRequest::Get(server.Url(path));
        const auto began = std::chrono::steady_clock::now();
        request->Send();
        // RunUntil gives up after 10 seconds by default, so a time-out that never fires ends in
        // the assertion below rather than an endless loop.
        const int frames = RunUntil([&] { return request->done(); });
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        ASSERT_TRUE(request->done());
        EXPECT_TRUE(request->networkError());
        EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
        // The lower bound sits 0.1 s under the 0.5 s setting to allow for timing slack, yet still
        // catches a request that fails straight away.
        EXPECT_GE(waited, 0.4);
        // A frame that waited for the network would leave only a handful of frames in half a second.
        EXPECT_GE(frames, 50) << "over " << waited << " s";
    }
}

// The fields are deliberately not in alphabetical order, so sorting them would fail the last
// check. "1&2=3" becomes "1%262%3D3", which keeps its separators from splitting the form, each
// UTF-8 byte is escaped by itself, and an empty value still yields "empty=".
TEST_F(WebTest, PostSendsTheFieldsAsAUrlEncodedFormInTheirOrder) {
    const auto request = Fetch(WebRequest::PostForm(
        server.Url("/echo"),
        {{"name", "Ann Lee"}, {"z", "1&2=3"}, {"a", "\xC3\xA9/\xC3\xBC"}, {"empty", ""}}));
    ASSERT_FALSE(request->networkError()) << request->error();
    const std::string& echoed = request->text();
    EXPECT_TRUE(echoed.starts_with("POST /echo HTTP/1.1\r\n")) << echoed;
    EXPECT_NE(echoed.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos)
        << echoed;
    EXPECT_TRUE(echoed.ends_with("\r\n\r\nname=Ann+Lee&z=1%262%3D3&a=%C3%A9%2F%C3%BC&empty=")) << echoed;
}

// Form encoding differs from ordinary URL escaping: a space becomes "+", "*" stays and "~" is
// escaped. Bytes are handled one at a time, so 0xFF gives "%FF" although it is not valid UTF-8.
TEST(FormEncodingTest, KeepsLettersDigitsAndStarDashDotUnderscore) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"AZaz09*-._", "AZaz09*-._"},
        {"a b", "a+b"},
        {"+", "%2B"},
        {"~", "%7E"},
        {"%", "%25"},
        {"\n", "%0A"},
        {"\xFF", "%FF"},
        {"", ""},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(engine::EncodeFormComponent(text), encoded) << text;
    EXPECT_EQ(engine::EncodeForm({}), "");
    // Repeated keys are kept as separate pairs in their given order.
    EXPECT_EQ(engine::EncodeForm({{"k", "v"}, {"k", "w"}}), "k=v&k=w");
}

// Hosts routines that await requests and notes what they saw in the test's list.
class Fetcher : public engine::Component {
public:
    // Not owned: it must be set before a routine starts and outlive any routine that can still
    // resume.
    std::vector<std::string>* seen = nullptr;

    // The URL is taken by value so that the coroutine frame owns it; a reference to the caller's
    // temporary could dangle by the time the body runs. The local request pointer likewise keeps
    // the request alive across the suspension.
    engine::Routine AwaitWait(std::string url) {
        const auto request = WebRequest::Get(std::move(url));
        const int64_t began = engine::Time::frameCount();
        // There is no Send call here: awaiting Wait is what starts the request.
        co_await request->Wait();
        seen->push_back("wait " + request->text() +
                        (engine::Time::frameCount() > began ? " later" : " same frame"));
    }
    engine::Routine AwaitCondition(std::string url) {
        const auto request = WebRequest::Get(std::move(url));
        request->Send();
        // The condition holds its own shared pointer, so it can be polled each frame without
        // depending on another owner.
        const auto done = [request] { return request->done(); };
        co_await engine::WaitUntil(done);
        seen->push_back("condition " + std::to_string(request->status()));
    }
};

TEST_F(WebTest, RoutinesAwaitRequests) {
    std::vector<std::string> seen;
    Fetcher& fetcher = world.CreateObject("fetcher").AddComponent<Fetcher>();
    fetcher.seen = &seen;
    fetcher.StartRoutine(fetcher.AwaitWait(server.Url("/slow/100")));
    fetcher.StartRoutine(fetcher.AwaitCondition(server.Url("/missing")));
    // Starting the routines must not complete either of them; results appear only once frames run.
    EXPECT_TRUE(seen.empty());
    RunUntil([&] { return seen.size() == 2; });
    // The 404 comes first although its routine started second, because the other answer is
    // delayed. "later" shows that the awaiting routine resumed in a later frame than it began.
    EXPECT_EQ(seen, (std::vector<std::string>{"condition 404", "wait late later"}));
}

TEST_F(WebTest, RequestLetGoIsDroppedWhenItEnds) {
    WebTrace trace;
    const std::string url = server.Url("/slow/400");
    auto request = WebRequest::Get(url);
    request->Send();
    // Drops the test's only handle while the transfer is running; the request still counts as
    // pending below.
    request.reset();

    // Its routine abandoned with its object: the routine never resumes.
    engine::GameObject& object = world.CreateObject("fetcher");
    std::vector<std::string> seen;
    Fetcher& fetcher = object.AddComponent<Fetcher>();
    fetcher.seen = &seen;
    fetcher.StartRoutine(fetcher.AwaitWait(url));
    // Twenty milliseconds of frames let the routine reach its await, well before the 400 ms answer
    // is due.
    RunUntil([] { return false; }, 0.02);
    engine::Destroy(object);
    world.Frame(1 / 60.0f);

    // Neither releasing the handle nor destroying the object cancels a transfer, so both requests
    // are still counted.
    EXPECT_EQ(web.pending(), 2u);
    RunUntil([&] { return web.pending() == 0; });
    EXPECT_EQ(web.pending(), 0u);
    // A few more frames after the last request has ended would reveal a routine that resumed late.
    RunUntil([] { return false; }, 0.02);
    EXPECT_TRUE(seen.empty());
    // Both requests run to their 200 and are traced, though nobody is left to read the answers.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"GET " + url + " sent", "GET " + url + " sent",
                                                     "GET " + url + " -> 200", "GET " + url + " -> 200"}));
}

TEST_F(WebTest, ManyRequestsRunSideBySide) {
    std::vector<std::shared_ptr<WebRequest>> requests;
    // Odd indexes ask for the delayed page and even ones for the missing page, giving twelve of
    // each, so quick and slow transfers overlap.
    for (int i = 0; i < 24; ++i) {
        requests.push_back(WebRequest::Get(server.Url(i % 2 ? "/slow/100" : "/missing")));
        requests.back()->Send();
    }
    const auto began = std::chrono::steady_clock::now();
    // Waiting on the module's pending count covers the whole batch, whatever order the answers
    // arrive in.
    RunUntil([&] { return web.pending() == 0; });
    for (size_t i = 0; i < requests.size(); ++i) {
        ASSERT_TRUE(requests[i]->done()) << i;
        EXPECT_EQ(requests[i]->status(), i % 2 ? 200 : 404) << i << ": " << requests[i]->error();
    }
    // Twelve 100 ms answers one after the other would take 1.2 s.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), 1.0);
}

TEST_F(WebTest, TraceNamesEachRequestAndItsOutcome) {
    WebTrace trace;
    const std::string closed = "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/";
    Fetch(WebRequest::Get(server.Url("/hello")));
    Fetch(WebRequest::PostForm(server.Url("/missing"), {{"a", "1"}}));
    // The capture starts just before the failing request, whose URL must also appear in the log at
    // error level.
    engine::LogCapture log;
    const auto failed = Fetch(WebRequest::Get(closed));
    // Each request leaves two lines, sent and outcome, and the form fields do not appear in them.
    // The failure line is built from the request's own error, so the test does not depend on the
    // exact wording.
    EXPECT_EQ(trace.lines, (std::vector<std::string>{
                               "GET " + server.Url("/hello") + " sent",
                               "GET " + server.Url("/hello") + " -> 200",
                               "POST " + server.Url("/missing") + " sent",
                               "POST " + server.Url("/missing") + " -> 404",
                               "GET " + closed + " sent",
                               "GET " + closed + " -> network error: " + failed->error(),
                           }));
    EXPECT_TRUE(log.Contains(closed, engine::LogLevel::Error));
}

TEST_F(WebTest, HttpsCertificateIsAlwaysChecked) {
    testsupport::SelfSignedTlsServer tls;
    if (!tls.running()) GTEST_SKIP() << "the openssl tool is not available";
    const auto request = Fetch(WebRequest::Get(tls.Url("/")));
    EXPECT_TRUE(request->networkError());
    // The error has to mention the certificate, so an unrelated connection failure cannot pass for
    // a rejected one.
    EXPECT_NE(request->error().find("certificate"), std::string::npos) << request->error();
}

// Uses plain TEST because the WebTest fixture would create a module.
TEST(WebModuleTest, WithoutAModuleARequestFailsAtOnce) {
    ASSERT_EQ(WebModule::Current(), nullptr);
    engine::LogCapture log;
    const auto request = WebRequest::Get("http://127.0.0.1:1/");
    request->Send();
    // No frame has run, so the failure must be set within Send itself; a caller polling done() is
    // never left waiting.
    EXPECT_TRUE(request->done());
    EXPECT_TRUE(request->networkError());
    EXPECT_TRUE(log.Contains("no web module", engine::LogLevel::Error));
}

TEST(WebModuleTest, ShuttingDownFailsRequestsInFlight) {
    testsupport::HttpTestServer server;
    ASSERT_TRUE(server.running());
    engine::LogCapture log;
    // Held by pointer so the module can be destroyed in mid-test while the request handle stays
    // alive.
    auto web = std::make_unique<WebModule>();
    const auto request = WebRequest::Get(server.Url("/hang"));
    request->Send();
    engine::World world;
    world.AddModule(*web);
    world.Frame(1 / 60.0f);
    // The world was given a reference to the module, so it is detached before the module is
    // destroyed.
    world.RemoveModule(*web);
    web.reset();
    // No frames run after the shutdown, so removal or destruction must itself finish the request,
    // or its holder would wait for ever.
    EXPECT_TRUE(request->done());
    EXPECT_TRUE(request->networkError());
    // The current-module pointer must be cleared too, or later requests would reach a destroyed
    // module.
    EXPECT_EQ(WebModule::Current(), nullptr);
}

}  // namespace
}  // namespace webtest
