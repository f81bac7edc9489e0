// LoadLatencyModel: when the file work of an addressable load is done, and so on which frame its
// completion is delivered. The addressable system hands every load to its model as a job of two
// parts: `work` reads, parses and resolves (it touches no world, database or log, so it may run on
// any thread) and `finish` makes the result and runs the callbacks (main thread, at delivery).
// Two models:
//  - deterministic: a job started during frame f is delivered at the start of frame f + N (N >= 1
//    frames per load, from the episode settings). Its work runs on the worker threads as soon as
//    one is free; when the delivery comes and the work is not done, the main thread does it itself
//    (if no worker has started it) or waits for it, so the result and its frame never depend on
//    how fast the workers are. With no worker threads the work runs on the main thread at
//    delivery. Runs are reproducible frame for frame; the default for tests and headless runs;
//  - worker pool: the work runs on worker threads as soon as one is free (higher priority first,
//    then in start order); a finished job is delivered at the start of the first frame after the
//    one it was started in. Real files, real reading time.
// In both, the jobs delivered in one frame come in order of priority (higher first), then of start.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

struct LoadJob {
    uint64_t order = 0;  // start order, unique per system
    int priority = 0;
    uint64_t startFrame = 0;  // deliveries made before the job was started
    std::function<void()> work;
    std::function<void()> finish;
    bool retire = false;  // work only, never delivered (see Retire and ReadAhead)
};

class ILoadLatencyModel {
public:
    virtual ~ILoadLatencyModel() = default;
    virtual void Submit(std::shared_ptr<LoadJob> job) = 0;
    // Main thread, at the delivery with index `frame` (1 for the first frame): appends the jobs whose
    // completion is due now, their work done, in delivery order.
    virtual void TakeDue(uint64_t frame, std::vector<std::shared_ptr<LoadJob>>& due) = 0;
    // Jobs submitted and not yet taken.
    virtual size_t InFlight() const = 0;
    // Blocks until no work is queued or running (a no-op where work runs at delivery).
    virtual void WaitIdle() {}
    // Lets go of what a load no longer needs (a parsed file, which can take as long to free as to
    // read) on a worker thread, or here when the model has none. Nothing is delivered for it.
    virtual void Retire(std::shared_ptr<const void> garbage) { garbage.reset(); }
    // Work that a later load will need (reading ahead), run on a worker thread when one is free,
    // after the loads queued; nothing is delivered for it. Where the model has no worker it is
    // dropped: the load does the work itself when it needs it.
    virtual void ReadAhead(std::function<void()> work) { (void)work; }
    virtual const char* Name() const = 0;
};

// workerThreads 0: the work runs on the main thread at delivery.
std::unique_ptr<ILoadLatencyModel> MakeDeterministicLatency(int framesPerLoad, int workerThreads = 0);
// threads < 1 takes one thread.
std::unique_ptr<ILoadLatencyModel> MakeWorkerPoolLatency(int threads);

}  // namespace Engine
