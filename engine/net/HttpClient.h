#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Result.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Bounds applied to every request; a request never waits or buffers without limit.
struct HttpLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    std::size_t maxReplyBytes = 4 * 1024 * 1024;
};

// A reply that arrived, whatever its HTTP status.
struct HttpReply {
    long status = 0;
    std::string body;
};

// Remote hosts only over HTTPS; plain HTTP only to a loopback host.
bool IsAllowedUrl(std::string_view url);

// Non-blocking HTTP on one multi handle: requests advance only inside Poll, which the frame loop
// calls once per frame, so the game never waits on the network. Nothing is retried.
class HttpClient {
public:
    // Without a reply the error is Network (no connection, name resolution or transport failure),
    // TimedOut or TooLarge (the body passed the size bound); its message names the kind and gives the
    // transport's own description.
    using Handler = std::function<void(const Result<HttpReply>&)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process-wide client, polled once per frame by the frame loop.
    static HttpClient& Instance();

    void SetLimits(const HttpLimits& limits) { limits_ = limits; }
    const HttpLimits& Limits() const { return limits_; }

    // POSTs `body` as "application/json". The handler runs from a later Poll unless `owner` has
    // died by then. Returns false, logged, when the URL is refused or the request cannot start.
    bool PostJson(std::string_view url, std::string body, LifeToken owner, Handler handler);

    // Advances every transfer without blocking and hands finished ones to their handlers.
    void Poll();
    // Blocks up to `timeoutMs` for network activity; for tools and tests that pump by hand.
    void Wait(int timeoutMs);
    std::size_t Pending() const;
    // Pumps until nothing is in flight or `timeoutMs` have passed; lets the last save go out on quit.
    void Drain(int timeoutMs);
    // Drops every transfer in flight without calling its handler.
    void CancelAll();

private:
    struct Transfer;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    HttpLimits limits_;
};

} // namespace engine
