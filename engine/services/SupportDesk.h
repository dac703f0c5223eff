#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct SupportDeskConfig {
    std::string appKey;
    std::string domain;
    std::string appId;
    std::string language;
    std::function<void()> onReady;
    std::function<void()> onFormSubmitted;
};

class SupportDeskService {
public:
    virtual ~SupportDeskService() = default;
    virtual void Start(const SupportDeskConfig& config) = 0;
    virtual void Show(std::string_view entrance) = 0;
};

// No desk to open on this machine: each request is logged, and the service is ready at once.
class LogSupportDesk : public SupportDeskService {
public:
    void Start(const SupportDeskConfig& config) override;
    void Show(std::string_view entrance) override;
};

} // namespace engine
