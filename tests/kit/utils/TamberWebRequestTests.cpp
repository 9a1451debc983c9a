// The kit's asynchronous web helper against a real local server: how the query is joined, what the
// callback gets for answers and failures, form POSTs, routines made without starting, and a helper that
// goes away mid-request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reflect/Registry.h"
#include "kit/utils/TamberWebRequest.h"
#include "tests/engine/web/WebTestSupport.h"

namespace {

using Tamber::Utils::TamberWebRequest;

// What a callback was handed, copied while the response was valid.
struct Calls {
    int count = 0;
    // Calls that came without a response; they are included in `count` as well.
    int nulls = 0;
    int status = 0;
    std::string text;

    // The returned function refers to this object, so the object must outlive the request.
    TamberWebRequest::Callback Callback() {
        return [this](const engine::WebResponse* response) {
            ++count;
            // Returns before the response is read, so status and text keep their earlier values.
            if (!response) {
                ++nulls;
                return;
            }
            status = response->status;
            text = response->text();
        };
    }
};

std::string FirstLine(const std::string& text) {
    // Without a line break find gives npos, and the whole text is returned.
    return text.substr(0, text.find("\r\n"));
}

// Adds a TamberWebRequest component to the test world, so its requests go out while RunUntil runs
// frames. The object is declared before the helper because members are initialised in that order
// and the helper is added to it.
class TamberWebRequestTest : public webtest::WebTest {
protected:
    engine::GameObject& object = world.CreateObject("TamberWebRequest");
    TamberWebRequest& helper = object.AddComponent<TamberWebRequest>();
};

TEST_F(TamberWebRequestTest, HttpGetAppendsTheDataAfterAQuestionMarkAsItIs) {
    struct Case {
        std::string path;
        std::string data;
        std::string requestLine;
    };
    // Data is neither escaped nor merged: empty data adds no question mark, %41 stays as written,
    // and an address that already has a query gets a second question mark. The /echo path answers
    // with the request it received, so its first line is the request line.
    const std::vector<Case> cases = {
        {"/echo", "", "GET /echo HTTP/1.1"},
        {"/echo", "a=1", "GET /echo?a=1 HTTP/1.1"},
        {"/echo", "marketId=com.x.y&spreadStep=2", "GET /echo?marketId=com.x.y&spreadStep=2 HTTP/1.1"},
        {"/echo", "q=%41+b", "GET /echo?q=%41+b HTTP/1.1"},
        {"/echo?x=1", "a=1", "GET /echo?x=1?a=1 HTTP/1.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("data \"" + c.data + "\"");
        Calls calls;
        helper.HttpGet(server.Url(c.path), c.data, calls.Callback());
        RunUntil([&] { return calls.count > 0; });
        EXPECT_EQ(calls.count, 1);
        EXPECT_EQ(calls.status, 200);
        EXPECT_EQ(FirstLine(calls.text), c.requestLine);
    }
}

TEST_F(TamberWebRequestTest, AnHttpErrorReachesTheCallbackAsAResponse) {
    Calls calls;
    helper.HttpGet(server.Url("/missing"), "", calls.Callback());
    RunUntil([&] { return calls.count > 0; });
    EXPECT_EQ(calls.count, 1);
    // The 404 arrives with its status and page; a null response is kept for requests that got no
    // answer.
    EXPECT_EQ(calls.nulls, 0);
    EXPECT_EQ(calls.status, 404);
    EXPECT_EQ(calls.text, "<h1>Not Found</h1>");
}

TEST_F(TamberWebRequestTest, AnUnreachableHostCallsBackOnceWithNothing) {
    Calls get;
    Calls post;
    const std::string closed = "http://127.0.0.1:" + std::to_string(testsupport::ClosedPort()) + "/";
    helper.HttpGet(closed, "a=1", get.Callback());
    helper.HttpPost(closed, {{"a", "1"}}, post.Callback());
    helper.HttpGet(closed, "", nullptr);  // an absent callback is skipped
    RunUntil([&] { return web.pending() == 0 && get.count > 0 && post.count > 0; });
    // The condition never holds, so this simply runs on for 0.05 s, time in which a second call
    // would be caught.
    RunUntil([] { return false; }, 0.05);
    EXPECT_EQ(get.count, 1);
    EXPECT_EQ(get.nulls, 1);
    EXPECT_EQ(post.count, 1);
    EXPECT_EQ(post.nulls, 1);
}

TEST_F(TamberWebRequestTest, HttpPostSendsTheFieldsAsAFormInTheirOrder) {
    Calls calls;
    // The names are unsorted and zeta appears twice, so sorting the fields or keeping them in a
    // map would fail the check below. The space must arrive as + and the & inside the value as
    // %26, or it would read as a separator.
    helper.HttpPost(server.Url("/echo"), {{"zeta", "2"}, {"alpha", "x y&z"}, {"zeta", "3"}},
                    calls.Callback());
    RunUntil([&] { return calls.count > 0; });
    ASSERT_EQ(calls.nulls, 0);
    EXPECT_EQ(FirstLine(calls.text), "POST /echo HTTP/1.1");
    // The line breaks on both sides make sure that this is the complete header line.
    EXPECT_NE(calls.text.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    EXPECT_TRUE(calls.text.ends_with("\r\n\r\nzeta=2&alpha=x+y%26z&zeta=3")) << calls.text;
}

TEST_F(TamberWebRequestTest, RoutinesAreMadeWithoutStarting) {
    Calls get;
    Calls post;
    engine::Routine getRoutine = TamberWebRequest::GetRequest(server.Url("/hello"), get.Callback());
    engine::Routine postRoutine =
        TamberWebRequest::PostRequest(server.Url("/echo"), {{"a", "1"}}, post.Callback());
    // Time passes with the routines merely held, so a request sent at creation would reach the
    // server before the checks below.
    RunUntil([] { return false; }, 0.1);
    EXPECT_TRUE(server.Received().empty());
    EXPECT_EQ(web.pending(), 0u);

    // The routines are moved in: the helper owns them from here on and the locals must not be used
    // again.
    helper.StartRoutine(std::move(getRoutine));
    helper.StartRoutine(std::move(postRoutine));
    RunUntil([&] { return get.count > 0 && post.count > 0; });
    EXPECT_EQ(get.text, "hello");
    EXPECT_TRUE(post.text.ends_with("\r\n\r\na=1")) << post.text;
    EXPECT_EQ(server.Received().size(), 2u);
}

TEST_F(TamberWebRequestTest, AHelperDestroyedMidRequestNeverCallsBack) {
    Calls calls;
    helper.HttpGet(server.Url("/slow/300"), "", calls.Callback());
    // One frame lets the request get under way before its helper is destroyed.
    world.Frame(1 / 60.0f);
    engine::Destroy(object);
    world.Frame(1 / 60.0f);
    EXPECT_FALSE(TamberWebRequest::IsInstanceExists());
    // Waits until the web layer has nothing pending, then a little longer, so a late answer would
    // have had time to reach the callback.
    RunUntil([&] { return web.pending() == 0; });
    RunUntil([] { return false; }, 0.05);
    EXPECT_EQ(web.pending(), 0u);
    EXPECT_EQ(calls.count, 0);
}

TEST_F(TamberWebRequestTest, IsTheSingletonAndIsRegisteredByName) {
    EXPECT_EQ(TamberWebRequest::instance(), &helper);
    // The registry builds by name and returns a base pointer, so the cast proves that the name
    // leads to the right type.
    const auto made = engine::Registry::Create("Tamber.Utils.TamberWebRequest");
    EXPECT_NE(dynamic_cast<TamberWebRequest*>(made.get()), nullptr);
}

}  // namespace
