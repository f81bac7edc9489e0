// PipeWatchdog: runs a call that must not wait on a named pipe. Should it block opening or reading
// one of the pipes given, their other ends are opened after a while so the call returns and the
// test fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace Testing {

// True when the call returned on its own within the time.
inline bool ReturnsWithoutWaiting(const std::function<void()>& call, const std::vector<std::filesystem::path>& pipes,
                                  std::chrono::seconds within = std::chrono::seconds(10)) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        call();
        done = true;
    });
    const auto start = std::chrono::steady_clock::now();
    while (!done && std::chrono::steady_clock::now() - start < within)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool onItsOwn = done;
    // A blocked reader is let go by a writer that opens and closes at once (the reader sees the end).
    while (!done) {
        for (const auto& pipe : pipes) {
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    return onItsOwn;
}

}  // namespace Testing
