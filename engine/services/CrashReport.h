#pragma once

#include "engine/services/EventFile.h"

#include <filesystem>
#include <string_view>

namespace engine {

class CrashReportService {
public:
    virtual ~CrashReportService() = default;
    virtual void Report(std::string_view what) = 0;
};

// Logs the report at error level and keeps it as a JSON line in `file`.
class FileCrashReport : public CrashReportService {
public:
    explicit FileCrashReport(std::filesystem::path file);
    void Report(std::string_view what) override;

private:
    EventFile file_;
};

} // namespace engine
