#include "platform/assets/LoadLatencyModel.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Engine {

namespace {

bool DeliveredBefore(const std::shared_ptr<LoadJob>& a, const std::shared_ptr<LoadJob>& b) {
    if (a->priority != b->priority) return a->priority > b->priority;
    return a->order < b->order;
}

// Moves the jobs for which isDue holds to the end of out, keeping the order of those that stay;
// allocates nothing (frames usually deliver nothing, and such a frame must cost nothing).
template <class Pred>
size_t MoveDue(std::vector<std::shared_ptr<LoadJob>>& from, std::vector<std::shared_ptr<LoadJob>>& out, Pred isDue) {
    size_t kept = 0, moved = 0;
    for (size_t i = 0; i < from.size(); ++i) {
        if (isDue(*from[i])) {
            out.push_back(std::move(from[i]));
            ++moved;
        } else {
            if (kept != i) from[kept] = std::move(from[i]);
            ++kept;
        }
    }
    from.resize(kept);
    return moved;
}

// Insertion sort: a frame delivers a handful of jobs at most, and this needs no buffer.
void SortForDelivery(std::vector<std::shared_ptr<LoadJob>>& jobs, size_t first) {
    for (size_t i = first + 1; i < jobs.size(); ++i)
        for (size_t j = i; j > first && DeliveredBefore(jobs[j], jobs[j - 1]); --j) std::swap(jobs[j], jobs[j - 1]);
}

// Threads that run the work of jobs, in delivery order. A job is queued, then running, then done.
class WorkerPool {
public:
    // keepFinished: done jobs are kept for TakeFinished (the worker-pool model); otherwise their
    // owner tracks them and asks with Complete.
    WorkerPool(int threads, bool keepFinished) : keepFinished_(keepFinished) {
        for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Run(); });
    }

    ~WorkerPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();  // not started: dropped, their completions never come
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

    void Push(std::shared_ptr<LoadJob> job) {
        {
            std::lock_guard lock(mutex_);
            auto at = std::upper_bound(queue_.begin(), queue_.end(), job, DeliveredBefore);
            queue_.insert(at, std::move(job));
        }
        wake_.notify_one();
    }

    // Work that nobody waits for, after every job queued before it.
    void Retire(std::shared_ptr<const void> garbage) {
        auto job = std::make_shared<LoadJob>();
        job->retire = true;
        job->priority = INT_MIN;
        job->work = [garbage = std::move(garbage)]() mutable { garbage.reset(); };
        Push(std::move(job));
    }

    // Work that nobody waits for yet, after the loads queued before it and before any garbage.
    void ReadAhead(std::function<void()> work) {
        auto job = std::make_shared<LoadJob>();
        job->retire = true;
        job->priority = INT_MIN + 1;
        job->work = std::move(work);
        Push(std::move(job));
    }

    // Main thread: returns once the job's work is done, doing it here when no worker has taken it.
    void Complete(const std::shared_ptr<LoadJob>& job) {
        std::unique_lock lock(mutex_);
        if (auto it = std::find(queue_.begin(), queue_.end(), job); it != queue_.end()) {
            queue_.erase(it);
            lock.unlock();
            if (job->work) job->work();
            return;
        }
        idle_.wait(lock, [&] { return std::find(running_.begin(), running_.end(), job.get()) == running_.end(); });
    }

    template <class Pred>
    size_t TakeFinished(std::vector<std::shared_ptr<LoadJob>>& out, Pred isDue) {
        std::lock_guard lock(mutex_);
        return MoveDue(finished_, out, isDue);
    }

    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && running_.empty(); });
    }

private:
    void Run() {
        for (;;) {
            std::shared_ptr<LoadJob> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                job = std::move(queue_.front());
                queue_.pop_front();
                running_.push_back(job.get());
            }
            if (job->work) job->work();
            {
                std::lock_guard lock(mutex_);
                running_.erase(std::find(running_.begin(), running_.end(), job.get()));
                if (keepFinished_ && !job->retire) finished_.push_back(std::move(job));
            }
            idle_.notify_all();
        }
    }

    const bool keepFinished_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<LoadJob>> queue_;  // in delivery order
    std::vector<const LoadJob*> running_;
    std::vector<std::shared_ptr<LoadJob>> finished_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

class DeterministicLatency final : public ILoadLatencyModel {
public:
    DeterministicLatency(int frames, int threads) : frames_(std::max(1, frames)) {
        if (threads > 0) pool_ = std::make_unique<WorkerPool>(threads, false);
    }

    void Submit(std::shared_ptr<LoadJob> job) override {
        if (pool_) pool_->Push(job);
        pending_.push_back(std::move(job));
    }

    void TakeDue(uint64_t frame, std::vector<std::shared_ptr<LoadJob>>& due) override {
        const size_t first = due.size();
        MoveDue(pending_, due,
                [&](const LoadJob& j) { return j.startFrame + static_cast<uint64_t>(frames_) <= frame; });
        SortForDelivery(due, first);
        for (size_t i = first; i < due.size(); ++i) {
            if (pool_) pool_->Complete(due[i]);
            else if (due[i]->work) due[i]->work();
        }
    }

    size_t InFlight() const override { return pending_.size(); }
    void WaitIdle() override {
        if (pool_) pool_->WaitIdle();
    }
    void Retire(std::shared_ptr<const void> garbage) override {
        if (pool_) pool_->Retire(std::move(garbage));
    }
    void ReadAhead(std::function<void()> work) override {
        if (pool_) pool_->ReadAhead(std::move(work));
    }
    const char* Name() const override { return "deterministic"; }

private:
    int frames_;
    std::vector<std::shared_ptr<LoadJob>> pending_;
    std::unique_ptr<WorkerPool> pool_;  // declared last: its threads stop first
};

class WorkerPoolLatency final : public ILoadLatencyModel {
public:
    explicit WorkerPoolLatency(int threads) : pool_(std::max(1, threads), true) {}

    void Submit(std::shared_ptr<LoadJob> job) override {
        inFlight_.fetch_add(1, std::memory_order_relaxed);
        pool_.Push(std::move(job));
    }

    void TakeDue(uint64_t frame, std::vector<std::shared_ptr<LoadJob>>& due) override {
        const size_t first = due.size();
        inFlight_.fetch_sub(pool_.TakeFinished(due, [&](const LoadJob& j) { return j.startFrame < frame; }),
                            std::memory_order_relaxed);
        SortForDelivery(due, first);
    }

    size_t InFlight() const override { return inFlight_.load(std::memory_order_relaxed); }
    void WaitIdle() override { pool_.WaitIdle(); }
    void Retire(std::shared_ptr<const void> garbage) override { pool_.Retire(std::move(garbage)); }
    void ReadAhead(std::function<void()> work) override { pool_.ReadAhead(std::move(work)); }
    const char* Name() const override { return "real"; }

private:
    std::atomic<size_t> inFlight_{0};
    WorkerPool pool_;
};

}  // namespace

std::unique_ptr<ILoadLatencyModel> MakeDeterministicLatency(int framesPerLoad, int workerThreads) {
    return std::make_unique<DeterministicLatency>(framesPerLoad, workerThreads);
}

std::unique_ptr<ILoadLatencyModel> MakeWorkerPoolLatency(int threads) {
    return std::make_unique<WorkerPoolLatency>(threads);
}

}  // namespace Engine
