/*
 * Tests the HTTP client against a server that the test itself runs on loopback. PostJson returns
 * at once, saying whether the request was accepted, and the handler gets its result later while
 * the test pumps the client. A transport failure arrives as a failed Result with a kind, whereas
 * an HTTP error status counts as a reply and keeps its body. An address policy turns some URLs
 * away before anything is sent.
 */
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "support/LoopbackGameServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using Mode = testsupport::LoopbackGameServer::Mode;

// Members are destroyed in reverse order, so the client goes before the server it talks to.
struct HttpClientTest : testing::Test {
    testsupport::LoopbackGameServer server;
    engine::HttpClient client;

    std::string Url(const std::string& route = "/game/latest/login") const {
        // The base address already ends in /api, so the default route reaches the server as
        // /api/game/latest/login.
        return server.BaseUrl() + route;
    }

    // Turns the callback into a plain return value by pumping until the handler has stored a
    // reply. If none came, the caller gets a failed Result, so its own checks report the problem.
    engine::Result<engine::HttpReply> PostAndWait(const std::string& url,
                                                  std::string body = R"({"Type":"x"})") {
        std::optional<engine::Result<engine::HttpReply>> reply;
        EXPECT_TRUE(client.PostJson(url, std::move(body), {},
                                    [&](const engine::Result<engine::HttpReply>& r) { reply = r; }));
        testsupport::PumpUntil(client, [&] { return reply.has_value(); });
        return reply.value_or(engine::Result<engine::HttpReply>(engine::Fail("no reply came")));
    }
};

TEST(HttpUrlPolicy, PlainHttpOnlyReachesLoopback) {
    // HTTPS may go to any host, plain HTTP only to 127.x.x.x, localhost or ::1. The name
    // 127.0.0.1.example.com belongs to a remote host, so comparing the start of the text would not
    // be enough.
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://game.example.com/api/x", true},
        {"https://10.1.2.3:8000/api", true},
        {"http://127.0.0.1:8000/api", true},
        {"http://127.4.5.6/api", true},
        {"http://localhost:8000/api", true},
        {"http://[::1]:8000/api", true},
        {"http://10.1.2.3:8000/api", false},
        {"http://game.example.com/api", false},
        {"http://127.0.0.1.example.com/api", false},
        {"ftp://127.0.0.1/api", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::IsAllowedUrl(c.url), c.allowed) << c.url;
    }
}

TEST_F(HttpClientTest, RefusedAddressIsLoggedAndNeverSent) {
    engine::log::Capture capture;
    bool called = false;
    // The refusal is told by the return value alone: nothing is pending afterwards, and the
    // handler stays silent even after a Poll.
    EXPECT_FALSE(client.PostJson("http://192.168.1.20:8000/api/game/latest/login", "{}", {},
                                 [&](const engine::Result<engine::HttpReply>&) { called = true; }));
    EXPECT_EQ(client.Pending(), 0u);
    client.Poll();
    EXPECT_FALSE(called);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "only HTTPS reaches a remote host"), 1);
}

TEST_F(HttpClientTest, PostsJsonAndDeliversTheReply) {
    const auto reply = PostAndWait(Url(), R"({"Type":"Device","PackageName":"p","Account":"a"})");
    ASSERT_TRUE(reply) << reply.Message();
    EXPECT_EQ(reply->status, 200);
    EXPECT_NE(reply->body.find(R"("Code":0)"), std::string::npos);
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/api/game/latest/login");
    EXPECT_EQ(seen[0].contentType, "application/json");
    EXPECT_EQ(seen[0].body, R"({"Type":"Device","PackageName":"p","Account":"a"})");
}

TEST_F(HttpClientTest, ErrorStatusStillDeliversTheBody) {
    // The 5 comes back as the Code in the body.
    server.SetMode(Mode::Status500, 5);
    const auto reply = PostAndWait(Url());
    // A status of 500 is still a successful Result, because the exchange itself worked.
    ASSERT_TRUE(reply) << reply.Message();
    EXPECT_EQ(reply->status, 500);
    EXPECT_EQ(reply->body, R"({"Code":5})");
}

TEST_F(HttpClientTest, FailuresAreReportedByKind) {
    {
        testsupport::LoopbackGameServer closed;
        // The address is read while the server is up and used after it stops, so it names a port
        // where nothing listens any more.
        const std::string url = closed.BaseUrl() + "/game/latest/login";
        closed.Stop();
        const auto reply = PostAndWait(url);
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.Kind(), engine::ErrorKind::Network);
        EXPECT_TRUE(reply.Message().starts_with("network error (")) << reply.Message();
    }
    {
        // The total limit of 300 ms is below the connect limit, so it is the one that ends the
        // stalled request. The limits stay on the client for the next block.
        client.SetLimits({.connectTimeoutMs = 1000, .totalTimeoutMs = 300, .maxReplyBytes = 1024});
        server.SetMode(Mode::Stall);
        const auto reply = PostAndWait(Url());
        server.Release();
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.Kind(), engine::ErrorKind::TimedOut);
    }
    {
        server.SetMode(Mode::Oversize);
        // 64 * 1024 is 65536 bytes, well over the 1024 still set as the largest reply.
        server.SetOversizeBytes(64 * 1024);
        const auto reply = PostAndWait(Url());
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.Kind(), engine::ErrorKind::TooLarge);
    }
}

TEST_F(HttpClientTest, RequestsInFlightTogetherAllFinishAndDeadOwnersHearNothing) {
    std::vector<std::string> bodies;
    auto owner = std::make_optional<engine::Lifetime>();
    bool deadOwnerCalled = false;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(client.PostJson(
            Url("/game/latest/get-archive"), "{}", {},
            [&](const engine::Result<engine::HttpReply>& r) { bodies.push_back(r ? r->body : "failed"); }));
    }
    ASSERT_TRUE(client.PostJson(Url(), "{}", owner->Token(),
                                [&](const engine::Result<engine::HttpReply>&) { deadOwnerCalled = true; }));
    // The owner goes while its request is under way. The request still counts as pending and
    // reaches the server; only its handler is dropped.
    owner.reset();
    // Nothing has been pumped yet, so all three are still waiting, whatever the server has
    // answered.
    EXPECT_EQ(client.Pending(), 3u);
    testsupport::PumpUntil(client, [&] { return client.Pending() == 0; });
    EXPECT_EQ(bodies.size(), 2u);
    EXPECT_FALSE(deadOwnerCalled);
    EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(HttpClientTest, ThrowingHandlerIsContainedAndOthersStillRun) {
    engine::log::Capture capture;
    int delivered = 0;
    // The exception must not escape through the pump, where it would end the test and keep the
    // second reply from its handler.
    client.PostJson(Url(), "{}", {},
                    [](const engine::Result<engine::HttpReply>&) { throw std::runtime_error("boom"); });
    client.PostJson(Url(), "{}", {}, [&](const engine::Result<engine::HttpReply>&) { ++delivered; });
    testsupport::PumpUntil(client, [&] { return client.Pending() == 0; });
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "boom"), 1);
}

} // namespace
