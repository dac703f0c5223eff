#pragma once

#include "engine/core/Result.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::storage {

// Writes files on a worker thread, each atomically (WriteAtomically), so that the syncs to disk never
// stall a frame. Writes happen in the order they were asked for; a write still waiting is replaced
// by a newer one for the same file. Outcomes are told on the thread that calls Poll or Flush.
class FileWriter {
public:
    using Done = std::function<void(const Result<void>& written)>;

    // The writer the stores share; its outcomes are told in each late frame.
    static FileWriter& Shared();

    FileWriter();
    // Waits for every write asked for.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void Write(std::filesystem::path file, std::string bytes, Done done = {});
    // Tells the outcomes of the writes finished since the last call.
    void Poll();
    // Waits until every write asked for is on disk, then tells the outcomes.
    void Flush();

private:
    struct Job {
        std::filesystem::path file;
        std::string bytes;
        std::vector<Done> done;
    };
    struct Outcome {
        Result<void> written;
        std::vector<Done> done;
    };

    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> waiting_;
    std::vector<Outcome> finished_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace engine::storage
