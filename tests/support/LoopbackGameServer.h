/*
 * Runs an HTTP server on a thread of its own and keeps accounts, archives and mails in memory, so
 * client code can be tested over real sockets. A POST arrives in Handle, which records it and lets
 * the current mode give a canned reply; in Normal mode the parsed body goes on to Route. The
 * test's thread sets modes and reads results through the public methods, which share the state
 * with the handlers under one mutex. PumpUntil drives the client from the test's side until the
 * awaited answer is there.
 */
#pragma once

// A game server on 127.0.0.1 for tests: answers the routes under "/api/game/latest/" and can be told
// to fail, stall or answer with garbage. Header-only so only the tests that use it compile it.

#include "engine/net/HttpClient.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// The route handler and the listening thread both hold `this`, so the object can be neither copied
// nor moved, and Stop() must have joined the thread before the members go.
class LoopbackGameServer {
public:
    // A mode holds for all requests until it is changed, not just for the next one.
    enum class Mode {
        Normal,
        FailCode,  // HTTP 200 with {"Code": failCode}
        Status500, // HTTP 500 with {"Code": failCode}
        Stall,     // holds the request until the server stops or Release()
        Garbage,   // an HTML error page
        Oversize,  // a body of oversizeBytes
        Raw,       // rawBody as it stands
    };

    struct Seen {
        std::string path;
        std::string contentType;
        std::string body;
    };

    LoopbackGameServer() {
        // The captured last part of the path becomes the route name. A path with other characters,
        // such as a digit, matches no handler, gets the library's own 404 and does not show up in
        // Requests().
        server_.Post(R"(/api/game/latest/([a-z\-]+))",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         Handle(request, response);
                     });
        // One exchange per connection: a client's idle pooled connection must not hold up Stop().
        server_.set_keep_alive_max_count(1);
        // The system picks a free port, so test processes can run side by side. Binding happens
        // before the thread starts, which makes Port() valid once the constructor returns; without
        // a port the wait below is skipped instead of spinning forever.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop() before the accept loop runs would be lost, and the join would never return.
        while (port_ > 0 && !server_.is_running()) {
            std::this_thread::yield();
        }
    }

    ~LoopbackGameServer() { Stop(); }
    LoopbackGameServer(const LoopbackGameServer&) = delete;
    LoopbackGameServer& operator=(const LoopbackGameServer&) = delete;

    // Release() has to come first: a handler held by Stall would otherwise keep the join waiting.
    // The joinable() check lets the destructor call this again after a test has done so.
    void Stop() {
        Release();
        server_.stop();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    int Port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api"; }

    // Leaving out `failCode` sets it back to 5, whatever an earlier call chose. Switching from
    // Stall to another mode does not wake a request already held; only Release() or Stop() does.
    void SetMode(Mode mode, std::int64_t failCode = 5) {
        std::lock_guard lock(mutex_);
        mode_ = mode;
        failCode_ = failCode;
        if (mode == Mode::Stall) {
            released_ = false;
        }
    }
    // Switches the mode as well, unlike SetOversizeBytes, which takes effect only once Oversize is
    // set.
    void SetRaw(std::string body) {
        std::lock_guard lock(mutex_);
        mode_ = Mode::Raw;
        rawBody_ = std::move(body);
    }
    void SetOversizeBytes(std::size_t bytes) {
        std::lock_guard lock(mutex_);
        oversizeBytes_ = bytes;
    }
    // The next login gets this account id (the server counts up from it).
    void SetNextUid(std::int64_t uid) {
        std::lock_guard lock(mutex_);
        nextUid_ = uid;
    }
    // The flag stays set until the next SetMode(Stall), so later requests in that mode pass
    // straight through.
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        released_cv_.notify_all();
    }

    // Returns a copy, so the caller can walk it while the server goes on recording.
    std::vector<Seen> Requests() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    // Takes the last part of the path, such as "login", and counts exact matches, including
    // requests that a failing mode turned away.
    std::size_t Count(const std::string& route) const {
        std::lock_guard lock(mutex_);
        std::size_t count = 0;
        for (const auto& seen : seen_) {
            count += seen.path == "/api/game/latest/" + route ? 1 : 0;
        }
        return count;
    }
    // The archive payload stored for an account, if any was uploaded.
    std::optional<std::string> Archive(std::int64_t uid) const {
        std::lock_guard lock(mutex_);
        auto it = archives_.find(uid);
        if (it == archives_.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    // Besides storing the payload, this makes the account's token valid without a login, because
    // UidOf also looks through the archives.
    void SetArchive(std::int64_t uid, std::string payload) {
        std::lock_guard lock(mutex_);
        archives_[uid] = std::move(payload);
    }
    // The token follows from the id alone, 1000 giving "token-1000", so a test can know it without
    // logging in.
    std::string TokenOf(std::int64_t uid) const { return "token-" + std::to_string(uid); }

private:
    void Handle(const httplib::Request& request, httplib::Response& response) {
        // Held for the whole exchange, so requests are handled one at a time and Route and UidOf
        // need no lock of their own. It is a unique_lock because the wait in Stall must give the
        // mutex up, or Release() could never get in.
        std::unique_lock lock(mutex_);
        seen_.push_back({request.path, request.get_header_value("Content-Type"), request.body});
        switch (mode_) {
        case Mode::Normal:
            break;
        case Mode::FailCode:
            response.set_content(nlohmann::json{{"Code", failCode_}}.dump(), "application/json");
            return;
        case Mode::Status500:
            response.status = 500;
            response.set_content(nlohmann::json{{"Code", failCode_}}.dump(), "application/json");
            return;
        case Mode::Stall:
            // Once released, the request is answered without a body and never reaches Route.
            released_cv_.wait(lock, [this] { return released_; });
            return;
        case Mode::Garbage:
            response.status = 502;
            response.set_content("<html><body>Bad Gateway</body></html>", "text/html");
            return;
        case Mode::Oversize:
            response.set_content(std::string(oversizeBytes_, 'x'), "application/json");
            return;
        case Mode::Raw:
            response.set_content(rawBody_, "application/json");
            return;
        }
        // With exceptions turned off, malformed text yields a discarded value, which is no object,
        // so it gets the same 400 as an array or a bare number.
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object()) {
            response.status = 400;
            response.set_content(R"({"Code":400})", "application/json");
            return;
        }
        response.set_content(Route(request.matches[1], body).dump(), "application/json");
    }

    // Runs with the mutex held by Handle. Login and add-mail work without a token; any other route
    // answers Code 2 when the token is unknown, even a route that does not exist. These codes
    // travel in the body while the HTTP status stays a success.
    nlohmann::ordered_json Route(const std::string& route, const nlohmann::json& body) {
        using nlohmann::ordered_json;
        if (route == "login") {
            const std::string account = body.value("Account", "");
            const bool create = !accounts_.contains(account);
            if (create) {
                // From the initial 1000 the first new account gets 1000 and the next 1001; a known
                // account keeps its id and is answered with Create false.
                accounts_[account] = nextUid_++;
            }
            const std::int64_t uid = accounts_[account];
            return ordered_json{{"Code", 0}, {"UID", uid}, {"Token", TokenOf(uid)}, {"Create", create}};
        }
        const auto uid = UidOf(body.value("Token", ""));
        if (route == "add-mail") {
            // The receiver comes from the body, not from the token, and need not have logged in.
            const std::int64_t to = body.value("UID", std::int64_t{0});
            for (const auto& item : body.value("MailItems", nlohmann::json::array())) {
                mails_[to].push_back(item);
            }
            return ordered_json{{"Code", 0}};
        }
        if (!uid) {
            return ordered_json{{"Code", 2}};
        }
        if (route == "get-archive") {
            auto it = archives_.find(*uid);
            ordered_json reply{{"Code", 0}};
            // An account without an archive gets Code 0 and no Payload member, which differs from
            // an archive stored as an empty string.
            if (it != archives_.end()) {
                reply["Payload"] = it->second;
            }
            return reply;
        }
        if (route == "set-archive") {
            archives_[*uid] = body.value("Payload", "");
            return ordered_json{{"Code", 0}};
        }
        if (route == "query-mail") {
            return ordered_json{{"Code", 0}, {"MailItems", mails_[*uid]}};
        }
        // Both routes act on all mails of the account and ignore any ids in the request. The ids
        // are gathered before the clearing, so del-mail can report what it removed.
        if (route == "check-mail" || route == "del-mail") {
            ordered_json ids = ordered_json::array();
            for (const auto& mail : mails_[*uid]) {
                ids.push_back(mail.value("Id", 0));
            }
            if (route == "del-mail") {
                mails_[*uid].clear();
            }
            return ordered_json{{"Code", 0}, {"IDs", ids}};
        }
        return ordered_json{{"Code", 404}};
    }

    // Rebuilds the token of each known id and compares, so no table of tokens is kept. An empty
    // token matches nothing.
    std::optional<std::int64_t> UidOf(const std::string& token) const {
        for (const auto& [account, uid] : accounts_) {
            if (TokenOf(uid) == token) {
                return uid;
            }
        }
        for (const auto& [uid, payload] : archives_) {
            if (TokenOf(uid) == token) {
                return uid;
            }
        }
        return std::nullopt;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;

    // Guards the members below it; mutable so the const readers can lock it.
    mutable std::mutex mutex_;
    std::condition_variable released_cv_;
    bool released_ = false;
    Mode mode_ = Mode::Normal;
    std::int64_t failCode_ = 5;
    std::string rawBody_;
    std::size_t oversizeBytes_ = 8 * 1024 * 1024;
    std::int64_t nextUid_ = 1000;
    std::vector<Seen> seen_;
    std::map<std::string, std::int64_t> accounts_;
    std::map<std::int64_t, std::string> archives_;
    std::map<std::int64_t, std::vector<nlohmann::json>> mails_;
};

// Pumps the client, waiting on its sockets rather than sleeping, until `done` or nothing is in flight.
template <typename Done> bool PumpUntil(engine::HttpClient& client, Done done, int maxWaits = 400) {
    // The limit counts rounds, not time. `done` is asked several times a round and once more for
    // the result, so it must not change anything.
    for (int i = 0; i < maxWaits && !done(); ++i) {
        client.Poll();
        // Checked again right after Poll(), so a finished exchange costs no further wait and an
        // idle client ends the loop early.
        if (done() || client.Pending() == 0) {
            break;
        }
        client.Wait(25);
    }
    return done();
}

} // namespace testsupport
