// AsyncOperationHandle<TResult>: the caller's view of one addressable operation (an asset load, a
// scene load, a scene activation or unload). Promises:
//  - an operation is never done inside the call that started it: its completion is delivered on the
//    main thread at the start of a later frame (see Addressables.h), with a status (Succeeded or
//    Failed) and, on success, a result;
//  - Completed callbacks run once each, in the order they were added, when the operation completes;
//    one added after completion runs at the start of the next frame (never inside Completed);
//  - a handle is a cheap shared view: copies see the same operation. After Release (through the
//    addressable system) every copy reads as not valid and no callback of it runs any more;
//  - Result() of an operation that is not done, failed or released is the empty result.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

enum class AsyncOperationStatus : int32_t { None = 0, Succeeded = 1, Failed = 2 };

const char* ToString(AsyncOperationStatus status);

template <class TResult>
class AsyncOperationHandle;

namespace detail {

// Callbacks that wait for the next frame's delivery; owned by the addressable system, which runs
// them at the start of the next frame.
struct CallbackQueue {
    std::vector<std::function<void()>> items;
};

struct OperationCore {
    uint64_t id = 0;
    std::string key;
    AsyncOperationStatus status = AsyncOperationStatus::None;
    bool done = false;
    bool released = false;
    bool counted = false;  // holds one of its key's references (a successful load)
    std::string error;
    std::weak_ptr<CallbackQueue> queue;
};

template <class TResult>
struct Operation : OperationCore, std::enable_shared_from_this<Operation<TResult>> {
    using Callback = std::function<void(const AsyncOperationHandle<TResult>&)>;

    TResult result{};
    std::vector<Callback> callbacks;

    // Done now: keeps the outcome and runs the callbacks in order (none once released).
    void Complete(AsyncOperationStatus outcome, TResult value, std::string why);
};

}  // namespace detail

template <class TResult>
class AsyncOperationHandle {
public:
    AsyncOperationHandle() = default;
    explicit AsyncOperationHandle(std::shared_ptr<detail::Operation<TResult>> operation)
        : operation_(std::move(operation)) {}

    // Made by an addressable operation and not released.
    bool IsValid() const { return operation_ && !operation_->released; }
    bool IsDone() const { return operation_ && operation_->done; }
    AsyncOperationStatus Status() const { return operation_ ? operation_->status : AsyncOperationStatus::None; }
    const TResult& Result() const {
        static const TResult EMPTY{};
        return IsValid() && operation_->status == AsyncOperationStatus::Succeeded ? operation_->result : EMPTY;
    }
    // The key the operation is about.
    const std::string& DebugName() const {
        static const std::string NONE;
        return operation_ ? operation_->key : NONE;
    }
    // Why a failed operation failed; empty otherwise.
    const std::string& OperationError() const {
        static const std::string NONE;
        return operation_ ? operation_->error : NONE;
    }
    uint64_t Id() const { return operation_ ? operation_->id : 0; }

    void Completed(typename detail::Operation<TResult>::Callback callback) const {
        if (!IsValid() || !callback) return;
        if (!operation_->done) {
            operation_->callbacks.push_back(std::move(callback));
            return;
        }
        if (auto queue = operation_->queue.lock()) {
            std::weak_ptr<detail::Operation<TResult>> weak = operation_;
            queue->items.push_back([weak, callback = std::move(callback)] {
                if (auto op = weak.lock(); op && !op->released) callback(AsyncOperationHandle(op));
            });
        }
    }

    const std::shared_ptr<detail::Operation<TResult>>& GetOperation() const { return operation_; }

    friend bool operator==(const AsyncOperationHandle& a, const AsyncOperationHandle& b) {
        return a.operation_ == b.operation_;
    }

private:
    std::shared_ptr<detail::Operation<TResult>> operation_;
};

template <class TResult>
void detail::Operation<TResult>::Complete(AsyncOperationStatus outcome, TResult value, std::string why) {
    done = true;
    status = outcome;
    result = std::move(value);
    error = std::move(why);
    auto run = std::move(callbacks);
    callbacks.clear();
    if (released) return;
    // The callbacks may release the handle or drop the last other owner of the operation.
    auto self = this->shared_from_this();
    const AsyncOperationHandle<TResult> handle(self);
    for (auto& callback : run) {
        if (released) break;
        callback(handle);
    }
}

}  // namespace Engine
