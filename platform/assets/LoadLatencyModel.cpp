#include "platform/assets/LoadLatencyModel.h"

#include <algorithm>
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

class DeterministicLatency final : public ILoadLatencyModel {
public:
    explicit DeterministicLatency(int frames) : frames_(std::max(1, frames)) {}

    void Submit(std::shared_ptr<LoadJob> job) override { pending_.push_back(std::move(job)); }

    void TakeDue(uint64_t frame, std::vector<std::shared_ptr<LoadJob>>& due) override {
        const size_t first = due.size();
        MoveDue(pending_, due, [&](const LoadJob& j) { return j.startFrame + static_cast<uint64_t>(frames_) <= frame; });
        SortForDelivery(due, first);
        for (size_t i = first; i < due.size(); ++i)
            if (due[i]->work) due[i]->work();
    }

    size_t InFlight() const override { return pending_.size(); }
    const char* Name() const override { return "deterministic"; }

private:
    int frames_;
    std::vector<std::shared_ptr<LoadJob>> pending_;
};

class WorkerPoolLatency final : public ILoadLatencyModel {
public:
    explicit WorkerPoolLatency(int threads) {
        const int count = std::max(1, threads);
        for (int i = 0; i < count; ++i) workers_.emplace_back([this] { Run(); });
    }

    ~WorkerPoolLatency() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            queue_.clear();  // not started: dropped, their completions never come
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

    void Submit(std::shared_ptr<LoadJob> job) override {
        {
            std::lock_guard lock(mutex_);
            auto at = std::upper_bound(queue_.begin(), queue_.end(), job, DeliveredBefore);
            queue_.insert(at, std::move(job));
            ++inFlight_;
        }
        wake_.notify_one();
    }

    void TakeDue(uint64_t frame, std::vector<std::shared_ptr<LoadJob>>& due) override {
        const size_t first = due.size();
        {
            std::lock_guard lock(mutex_);
            inFlight_ -= MoveDue(finished_, due, [&](const LoadJob& j) { return j.startFrame < frame; });
        }
        SortForDelivery(due, first);
    }

    size_t InFlight() const override {
        std::lock_guard lock(mutex_);
        return inFlight_;
    }

    void WaitIdle() override {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
    }

    const char* Name() const override { return "real"; }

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
                ++busy_;
            }
            if (job->work) job->work();
            {
                std::lock_guard lock(mutex_);
                finished_.push_back(std::move(job));
                --busy_;
            }
            idle_.notify_all();
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<LoadJob>> queue_;  // in delivery order
    std::vector<std::shared_ptr<LoadJob>> finished_;
    size_t inFlight_ = 0;
    int busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace

std::unique_ptr<ILoadLatencyModel> MakeDeterministicLatency(int framesPerLoad) {
    return std::make_unique<DeterministicLatency>(framesPerLoad);
}

std::unique_ptr<ILoadLatencyModel> MakeWorkerPoolLatency(int threads) {
    return std::make_unique<WorkerPoolLatency>(threads);
}

}  // namespace Engine
