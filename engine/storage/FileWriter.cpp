/*
 * Queues whole-file writes for one worker thread and hands their outcomes to the thread that
 * polls. Write puts a job in waiting_, Run takes it and writes it with the lock released, and the
 * outcome stays in finished_ until Poll runs the callbacks. mutex_ guards both queues and the two
 * flags.
 */
#include "engine/storage/FileWriter.h"

#include "engine/core/FrameLoop.h"
#include "engine/storage/SafeFile.h"

#include <algorithm>

namespace engine::storage {

FileWriter& FileWriter::Shared() {
    static FileWriter writer;
    static Hook poll = FrameLoop::Instance().AddHook(FramePhase::LateUpdate, [] { writer.Poll(); });
    return writer;
}

FileWriter::FileWriter() : worker_([this] { Run(); }) {}

FileWriter::~FileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void FileWriter::Write(std::filesystem::path file, std::string bytes, Done done) {
    {
        std::lock_guard lock(mutex_);
        auto same = std::ranges::find(waiting_, file, &Job::file);
        // A job the worker has already taken is no longer here, so a newer write for its file gets
        // a job of its own.
        if (same == waiting_.end()) {
            waiting_.push_back({std::move(file), {}, {}});
            same = std::prev(waiting_.end());
        }
        // The newer bytes hold everything the older ones did, in the older one's place in the order.
        same->bytes = std::move(bytes);
        if (done) {
            same->done.push_back(std::move(done));
        }
    }
    wake_.notify_one();
}

void FileWriter::Poll() {
    std::vector<Outcome> finished;
    {
        std::lock_guard lock(mutex_);
        // Taken out under the lock and run without it, so a callback may call Write.
        finished.swap(finished_);
    }
    for (const Outcome& outcome : finished) {
        for (const Done& done : outcome.done) {
            done(outcome.written);
        }
    }
}

void FileWriter::Flush() {
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return waiting_.empty() && !busy_; });
    }
    Poll();
}

void FileWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        // Nothing waiting here means stopping: jobs asked for earlier are written before the
        // thread ends.
        if (waiting_.empty()) {
            return;
        }
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        // Set before the lock is released, or Flush would see an empty queue and return during the
        // write.
        busy_ = true;
        lock.unlock();
        Result<void> written = WriteAtomically(job.file, job.bytes);
        lock.lock();
        finished_.push_back({std::move(written), std::move(job.done)});
        busy_ = false;
        idle_.notify_all();
    }
}

} // namespace engine::storage
