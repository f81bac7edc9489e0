// Velmora::EventQueueSystem::Result: how an event-driven step, or a whole queue of them, ended.
#pragma once

#include <cstdint>

namespace Velmora::EventQueueSystem {

enum class Result : int32_t {
    Success = 0,
    Failure = 1,
};

inline const char* ToString(Result result) {
    switch (result) {
        case Result::Success:
            return "Success";
        case Result::Failure:
            return "Failure";
    }
    return "Unknown";
}

}  // namespace Velmora::EventQueueSystem
