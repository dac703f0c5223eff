#pragma once

#include <string>
#include <string_view>

namespace engine {

class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    virtual void SetText(std::string_view text) = 0;
    virtual std::string GetText() = 0;
};

// The system clipboard through SDL. Without an SDL video subsystem (headless runs, tests) the text
// is kept in memory instead, and the first such use says so in the log.
class SdlClipboard : public ClipboardService {
public:
    void SetText(std::string_view text) override;
    std::string GetText() override;

private:
    bool UseSystem();

    std::string memory_;
    // The last text set could not reach the system clipboard.
    bool heldInMemory_ = false;
    bool toldFallback_ = false;
};

} // namespace engine
