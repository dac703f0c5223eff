/*
 * Sends typed requests through HttpManager to a loopback server and checks the body that goes out,
 * how replies map onto their records, and which failures stop short of the handler. A handler runs
 * only for a reply that could be read; the other outcomes are visible in the log, so those tests
 * capture it around the exchange. Further tests cover where host addresses are loaded from and
 * which file wins. Sending does not block: requests finish while Settle runs frames.
 */
#include "net_fixture.h"

#include "engine/core/Log.h"

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Mode = testsupport::LoopbackGameServer::Mode;
using engine::log::Level;

class NetTransport : public NetTest {
protected:
    // Sends one request and returns its reply, or nullopt if the handler was not called. The
    // handler writes to a local by reference, so Settle has to finish the request before the
    // function returns.
    template <typename T, typename Request>
    std::optional<T> Exchange(std::string_view route, const Request& request) {
        std::optional<T> reply;
        HttpManager::Send<T>(route, request, {}, [&](const T& r) { reply = r; });
        Settle();
        return reply;
    }
};

TEST_F(NetTransport, LoginBodyIsOneCompactObjectInFieldOrder) {
    const auto reply = Exchange<LoginResponse>(
        HttpDefine::Login, LoginRequest{"Device", "com.quvarde.game", "com.quvarde.game|ab"});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Code, 0);
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/api/game/latest/login");
    EXPECT_EQ(seen[0].contentType, "application/json");
    EXPECT_EQ(seen[0].body,
              R"({"Type":"Device","PackageName":"com.quvarde.game","Account":"com.quvarde.game|ab"})");
}

TEST_F(NetTransport, RepliesMapLenientlyOntoTheirRecord) {
    const struct {
        const char* body;
        std::int64_t code;
        const char* payload;
    } cases[] = {
        {R"({"Code":0})", 0, ""},
        {R"({"Code":0,"Payload":"AAE=","Extra":{"x":[1,2]}})", 0, "AAE="},
        {R"({"Code":7,"Payload":null})", 7, ""},
    };
    for (const auto& c : cases) {
        server.SetRaw(c.body);
        const auto reply =
            Exchange<GetArchiveResponse>(HttpDefine::GetArchive, GetArchiveRequest{"t", "MainData"});
        ASSERT_TRUE(reply) << c.body;
        EXPECT_EQ(reply->Code, c.code) << c.body;
        EXPECT_EQ(reply->Payload, c.payload) << c.body;
    }
}

TEST_F(NetTransport, ServerErrorStatusWithJsonReachesTheHandler) {
    // The HTTP status does not decide delivery: a 500 whose body is a valid record reaches the
    // handler with its Code.
    server.SetMode(Mode::Status500, 5);
    const auto reply =
        Exchange<SetArchiveResponse>(HttpDefine::SetArchive, SetArchiveRequest{"t", "MainData", ""});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Code, 5);
}

TEST_F(NetTransport, BadRepliesReachNoHandlerAndAreLogged) {
    // Nested far deeper than any reply, inside an object that has members after it.
    const std::string deep =
        R"({"Code":0,"MailItems":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"More":1})";
    const struct {
        const char* name;
        Mode mode;
        std::string raw;
        const char* logged;
    } cases[] = {
        {"nested 100000 deep", Mode::Raw, deep, "nested deeper than 64 levels"},
        {"garbage", Mode::Garbage, "", "not JSON"},
        {"array", Mode::Raw, "[1,2]", "is not an object"},
        {"wrong kind", Mode::Raw, R"({"Code":"0"})", "'Code' is not an integer"},
        {"out of range", Mode::Raw, R"({"Code":0,"MailItems":[{"Id":9223372036854775808}]})",
         "'Id' is not an integer in range"},
        {"bad list", Mode::Raw, R"({"Code":0,"MailItems":{"Id":1}})", "'MailItems' is not a list"},
        {"oversized", Mode::Oversize, "", "reply too large"},
    };
    // One byte over the limit is the smallest reply that has to be refused.
    server.SetOversizeBytes(engine::HttpClient::Instance().Limits().maxReplyBytes + 1);
    for (const auto& c : cases) {
        // A fresh capture for each case, so a message logged by an earlier one cannot satisfy this
        // check.
        engine::log::Capture capture;
        if (c.mode == Mode::Raw) {
            server.SetRaw(c.raw);
        } else {
            server.SetMode(c.mode);
        }
        const auto reply = Exchange<QueryMailResponse>(HttpDefine::QueryMail, QueryMailRequest{"t"});
        EXPECT_FALSE(reply) << c.name;
        EXPECT_TRUE(capture.Contains(c.logged)) << c.name;
    }
}

TEST_F(NetTransport, NetworkFailuresReachNoHandlerAndAreNotRetried) {
    // The total limit is the shorter one, so a server that accepts the connection but does not
    // answer ends the request after 300 ms. NetTest::TearDown restores the default limits.
    engine::HttpClient::Instance().SetLimits({.connectTimeoutMs = 1000, .totalTimeoutMs = 300});
    server.SetMode(Mode::Stall);
    {
        engine::log::Capture capture;
        EXPECT_FALSE(Exchange<LoginResponse>(HttpDefine::Login, LoginRequest{}));
        EXPECT_TRUE(capture.Contains("timed out"));
        server.Release();
        // A single login at the server shows that the timeout did not lead to a second attempt.
        EXPECT_EQ(server.Count("login"), 1u);
    }
    {
        testsupport::LoopbackGameServer closed;
        // The address is taken while the second server is up. Stopping it then leaves a port where
        // nobody listens, so connecting fails.
        HttpManager::SetDafault(closed.BaseUrl());
        closed.Stop();
        engine::log::Capture capture;
        EXPECT_FALSE(Exchange<LoginResponse>(HttpDefine::Login, LoginRequest{}));
        EXPECT_TRUE(capture.Contains("network error"));
        EXPECT_EQ(engine::HttpClient::Instance().Pending(), 0u);
    }
}

TEST_F(NetTransport, TwoSendsInOneFrameBothComplete) {
    std::vector<std::int64_t> uids;
    HttpManager::Send<LoginResponse>(HttpDefine::Login, LoginRequest{"Device", "p", "a"}, {},
                                     [&](const LoginResponse& r) { uids.push_back(r.UID); });
    HttpManager::Send<LoginResponse>(HttpDefine::Login, LoginRequest{"Device", "p", "b"}, {},
                                     [&](const LoginResponse& r) { uids.push_back(r.UID); });
    // No frame has run yet, so both requests must still be waiting. Their completion order is left
    // open; only two different accounts are required.
    EXPECT_EQ(engine::HttpClient::Instance().Pending(), 2u);
    Settle();
    ASSERT_EQ(uids.size(), 2u);
    EXPECT_NE(uids[0], uids[1]);
}

TEST_F(NetTransport, LogsNeverHoldTheTokenOrThePayload) {
    engine::log::Capture capture;
    const auto login = Exchange<LoginResponse>(HttpDefine::Login, LoginRequest{"Device", "p", "a"});
    ASSERT_TRUE(login);
    Exchange<SetArchiveResponse>(HttpDefine::SetArchive,
                                 SetArchiveRequest{login->Token, "MainData", "U0VDUkVU"});
    Exchange<GetArchiveResponse>(HttpDefine::GetArchive, GetArchiveRequest{login->Token, "MainData"});
    // These two come first for a reason: without any send and receive lines, the absence checks
    // below would pass on an empty log.
    EXPECT_TRUE(capture.Contains("http--->send: "));
    EXPECT_TRUE(capture.Contains("http<-----Recive: "));
    EXPECT_FALSE(capture.Contains(login->Token));
    EXPECT_FALSE(capture.Contains("U0VDUkVU"));
}

TEST_F(NetTransport, HostKindsComeFromTheSettingsFile) {
    const auto file = Folder() / "hosts-shipped.json";
    {
        std::ofstream out(file);
        out << R"({"Local":"http://127.0.0.1:8000/api","TestOnline":"https://game.example/api","Company":7})";
    }
    engine::log::Capture capture;
    // One value of the wrong kind is named in the log and skipped. The rest of the file still
    // loads, so the call succeeds.
    EXPECT_TRUE(HttpManager::LoadHostSettings(file));
    EXPECT_EQ(HttpManager::HostUrl(HostType::Local), "http://127.0.0.1:8000/api");
    EXPECT_EQ(HttpManager::HostUrl(HostType::TestOnline), "https://game.example/api");
    EXPECT_TRUE(capture.Contains("'Company' is not text"));

    {
        // A host file in the data folder is laid over the one passed in. It names only Local, so
        // TestOnline must keep its address from the first file.
        std::ofstream out(Folder() / HttpManager::HostSettingsFile);
        out << R"({"Local":")" << server.BaseUrl() << R"("})";
    }
    EXPECT_TRUE(HttpManager::LoadHostSettings(file));
    // The folder is shared by the tests of this binary, so the file would leak into later loads.
    // The addresses are already in memory and survive its removal.
    std::filesystem::remove(Folder() / HttpManager::HostSettingsFile);
    EXPECT_EQ(HttpManager::HostUrl(HostType::TestOnline), "https://game.example/api");
    HttpManager::SetDafaultHostType(HostType::Local);
    // Only the overlaid address leads to the running server, so a reply proves that it replaced
    // the Local entry of the first file.
    EXPECT_TRUE(Exchange<LoginResponse>(HttpDefine::Login, LoginRequest{}));

    EXPECT_FALSE(HttpManager::LoadHostSettings(Folder() / "missing.json"));
}

TEST_F(NetTransport, AHostFileNestedTooDeepIsRefusedWithItsReason) {
    const auto file = Folder() / "hosts-deep.json";
    {
        std::ofstream out(file);
        out << R"({"Local":)" << std::string(30000, '[') << std::string(30000, ']') << R"(,"Company":"x"})";
    }
    engine::log::Capture capture;
    EXPECT_FALSE(HttpManager::LoadHostSettings(file));
    // The file is refused as a whole with exactly one error, not one for each level of its 30000
    // nested lists.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "nested deeper than"), 1);
}

TEST_F(NetTransport, ShippedHostSettingsNameEveryKind) {
    // Loads the file from the game's own assets, so a host kind missing there fails here and not
    // at run time.
    ASSERT_TRUE(HttpManager::LoadHostSettings(std::filesystem::path(QUVARDE_TEST_ASSETS) / "Setting" /
                                              HttpManager::HostSettingsFile));
    EXPECT_EQ(HttpManager::HostUrl(HostType::Local), "http://127.0.0.1:8000/api");
    EXPECT_TRUE(HttpManager::HostUrl(HostType::TestOnline).starts_with("https://"));
    EXPECT_TRUE(HttpManager::HostUrl(HostType::Company).ends_with(":8000/api"));
}

} // namespace
