/*
 * Turns a report into a timestamped JSON record, so it reaches the log twice: as a plain error,
 * then as EventFile's debug echo.
 */
#include "engine/services/CrashReport.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace engine {

FileCrashReport::FileCrashReport(std::filesystem::path file) : file_(std::move(file), "crash") {}

void FileCrashReport::Report(std::string_view what) {
    log::Write(log::Level::Error, what);
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["time"] = LocalTimestamp();
    record["what"] = what;
    file_.Append(record);
}

} // namespace engine
