// Instance ids: 32-bit, unique for the run, never reused, never 0 (0 means "no object").
#pragma once

#include <cstdint>

namespace Engine {

class InstanceIds {
public:
    static int32_t Next() { return ++last_; }
    static int32_t Last() { return last_; }

private:
    static inline int32_t last_ = 0;
};

}  // namespace Engine
