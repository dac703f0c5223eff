#include "engine/services/SupportDesk.h"

#include "engine/core/Log.h"

namespace engine {

void LogSupportDesk::Start(const SupportDeskConfig& config) {
    // The app key is a service key: only the domain is logged.
    log::Info("support desk started for {} ({})", config.domain, config.language);
    if (config.onReady) {
        config.onReady();
    }
}

void LogSupportDesk::Show(std::string_view entrance) {
    log::Info("support desk opened at entrance {}", entrance);
}

} // namespace engine
