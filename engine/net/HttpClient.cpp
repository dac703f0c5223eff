/*
 * Sends JSON POSTs through one libcurl multi handle and reports each result to a callback.
 * PostJson checks the address, builds a transfer and queues it; nothing moves until Poll, which
 * drives libcurl, collects the finished transfers and then calls their handlers. The client's list
 * keeps a transfer alive until it finishes or is cancelled. No lock guards that list, so calls on
 * one client must not overlap between threads.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]" || host == "::1") {
        return true;
    }
    // 127.0.0.0/8, written as a dotted quad.
    if (host.rfind("127.", 0) != 0) {
        return false;
    }
    int dots = 0;
    for (char c : host) {
        if (c == '.') {
            ++dots;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return dots == 3;
}

struct UrlParts {
    std::string scheme;
    std::string host;
};

// Parses with libcurl, the library that later connects, so both read the host the same way. An
// address without a scheme fails, as no flag asks for a default. `parts` is written only on
// success.
bool SplitUrl(std::string_view url, UrlParts& parts) {
    CURLU* handle = curl_url();
    if (handle == nullptr) {
        return false;
    }
    bool ok = curl_url_set(handle, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    ok = ok && curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    ok = ok && curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    if (ok) {
        parts.scheme = Lower(scheme);
        parts.host = Lower(host);
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(handle);
    return ok;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

bool IsAllowedUrl(std::string_view url) {
    UrlParts parts;
    if (!SplitUrl(url, parts)) {
        return false;
    }
    if (parts.scheme == "https") {
        return true;
    }
    return parts.scheme == "http" && IsLoopbackHost(parts.host);
}

// Everything one request needs until it ends. libcurl keeps raw pointers to the body, the header
// list, the error buffer and this object, so it must stay at one address, behind a unique_ptr,
// while its easy handle exists.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::string reply;
    std::size_t maxReplyBytes = 0;
    bool overflowed = false;
    char error[CURL_ERROR_SIZE] = {};
    LifeToken owner;
    Handler handler;

    ~Transfer() {
        // The easy handle goes first because it still refers to the header list.
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }

    static size_t Collect(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        // A reply of exactly maxReplyBytes passes; one byte more aborts. This counts received
        // bytes, so it also holds when the server announces no length.
        if (self->reply.size() + bytes > self->maxReplyBytes) {
            self->overflowed = true;
            return 0; // aborts the transfer
        }
        self->reply.append(data, bytes);
        return bytes;
    }

    // Moves the reply out, so call it once per transfer. HTTP error statuses count as success
    // here: a 404 arrives as an HttpReply, not as an error.
    Result<HttpReply> Outcome(CURLcode result) {
        if (result == CURLE_OK) {
            HttpReply arrived;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &arrived.status);
            arrived.body = std::move(reply);
            return arrived;
        }
        const std::string said = error[0] != '\0' ? error : curl_easy_strerror(result);
        // An abort from Collect surfaces as a write error, so the flag tells it apart.
        // CURLE_FILESIZE_EXCEEDED comes when the announced length is already over the limit.
        if (overflowed || result == CURLE_FILESIZE_EXCEEDED) {
            return Fail("reply too large (" + said + ")", ErrorKind::TooLarge);
        }
        if (result == CURLE_OPERATION_TIMEDOUT) {
            return Fail("timed out (" + said + ")", ErrorKind::TimedOut);
        }
        return Fail("network error (" + said + ")", ErrorKind::Network);
    }
};

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;

    Impl() {
        InitCurlOnce();
        multi = curl_multi_init();
    }
    ~Impl() {
        // Easy handles leave the multi handle before they are cleaned up, and the multi handle
        // goes last, the order libcurl asks for.
        for (auto& transfer : transfers) {
            curl_multi_remove_handle(multi, transfer->easy);
        }
        transfers.clear();
        curl_multi_cleanup(multi);
    }

    std::unique_ptr<Transfer> Take(CURL* easy) {
        auto it = std::find_if(transfers.begin(), transfers.end(),
                               [easy](const auto& transfer) { return transfer->easy == easy; });
        if (it == transfers.end()) {
            return nullptr;
        }
        std::unique_ptr<Transfer> taken = std::move(*it);
        transfers.erase(it);
        curl_multi_remove_handle(multi, easy);
        return taken;
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

HttpClient& HttpClient::Instance() {
    // Constructed before the hook below and so destroyed after it: statics go in reverse order,
    // and the hook's callback uses the client.
    static HttpClient client;
    // Replies are taken in with the frame's Update callbacks, on the main thread.
    static Hook poll = FrameLoop::Instance().AddHook(FramePhase::Update, [] { client.Poll(); });
    return client;
}

bool HttpClient::PostJson(std::string_view url, std::string body, LifeToken owner, Handler handler) {
    UrlParts parts;
    if (!SplitUrl(url, parts)) {
        log::Error("http: refused a request to a malformed address");
        return false;
    }
    // Needed twice: to allow plain HTTP here and to bypass proxies further down.
    const bool loopback = IsLoopbackHost(parts.host);
    if (parts.scheme != "https" && !(parts.scheme == "http" && loopback)) {
        log::Error("http: refused plain '{}' to host '{}'; only HTTPS reaches a remote host", parts.scheme,
                   parts.host);
        return false;
    }
    if (impl_->multi == nullptr) {
        log::Error("http: the transfer engine did not start");
        return false;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr) {
        log::Error("http: could not create a transfer");
        return false;
    }
    transfer->body = std::move(body);
    // Copied now, so a later SetLimits does not change this request.
    transfer->maxReplyBytes = limits_.maxReplyBytes;
    transfer->owner = std::move(owner);
    transfer->handler = std::move(handler);
    transfer->headers = curl_slist_append(nullptr, "Content-Type: application/json");
    // No "Expect: 100-continue" round trip for larger bodies.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");

    CURL* easy = transfer->easy;
    const std::string fullUrl(url);
    curl_easy_setopt(easy, CURLOPT_URL, fullUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect would lead to an address the check above never saw, so a 3xx comes back as an
    // ordinary reply.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.data());
    // libcurl does not copy the body. The explicit size lets it contain zero bytes, where a string
    // length would stop short.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    // Covers the whole transfer, connecting included: by default 15 s in all, of which the
    // connection may take 5.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    if (loopback) {
        // A proxy from the environment must not see traffic meant for this machine.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    }

    if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
        log::Error("http: could not queue a transfer");
        return false;
    }
    impl_->transfers.push_back(std::move(transfer));
    return true;
}

void HttpClient::Poll() {
    if (impl_->transfers.empty()) {
        return;
    }
    int running = 0;
    curl_multi_perform(impl_->multi, &running);

    // Take every finished transfer out first, so handlers may start new requests.
    std::vector<std::pair<std::unique_ptr<Transfer>, CURLcode>> finished;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(impl_->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // Read before Take, because removing the easy handle invalidates the message.
        const CURLcode result = message->data.result;
        if (auto transfer = impl_->Take(message->easy_handle)) {
            finished.emplace_back(std::move(transfer), result);
        }
    }

    for (auto& [transfer, result] : finished) {
        // Checked right before each call, because an earlier handler in this loop may have ended
        // this owner.
        if (transfer->owner.Expired() || !transfer->handler) {
            continue;
        }
        // One throwing handler must not keep the rest from running or escape into the frame loop.
        try {
            transfer->handler(transfer->Outcome(result));
        } catch (const std::exception& error) {
            log::Error("http: a reply handler failed: {}", error.what());
        } catch (...) {
            log::Error("http: a reply handler failed");
        }
    }
}

void HttpClient::Wait(int timeoutMs) {
    if (impl_->transfers.empty()) {
        return;
    }
    curl_multi_poll(impl_->multi, nullptr, 0, timeoutMs, nullptr);
}

std::size_t HttpClient::Pending() const {
    return impl_->transfers.size();
}

void HttpClient::Drain(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Handlers run from Poll may queue further requests, and those are waited for too. The 20 ms
    // slices keep the deadline checked often.
    while (Pending() > 0 && std::chrono::steady_clock::now() < end) {
        Wait(20);
        Poll();
    }
}

void HttpClient::CancelAll() {
    for (auto& transfer : impl_->transfers) {
        curl_multi_remove_handle(impl_->multi, transfer->easy);
    }
    impl_->transfers.clear();
}

} // namespace engine
