/*
 * Pins down how scope objects set and restore a current instance kept separately per type. A scope
 * makes its instance current when built, and ending it brings back the one before, unless its own
 * instance is no longer current. That one condition covers scopes ending out of order and
 * instances forgotten early.
 */
#include "platform/base/CurrentInstanceScope.h"

#include <gtest/gtest.h>

#include <memory>

using Engine::CurrentInstanceScope;

namespace {

struct Service {
    int id = 0;
};
using ServiceScope = CurrentInstanceScope<Service>;

struct Other {};

}  // namespace

TEST(CurrentInstanceScope, InnermostScopeIsCurrentAndTheOneBeforeComesBack) {
    EXPECT_EQ(ServiceScope::Current(), nullptr);
    Service outer{1};
    {
        ServiceScope outerScope(outer);
        EXPECT_EQ(ServiceScope::Current(), &outer);
        EXPECT_EQ(CurrentInstanceScope<Other>::Current(), nullptr) << "one current instance per type";
        {
            ServiceScope fresh;  // owns a new one
            EXPECT_EQ(ServiceScope::Current(), &fresh.Instance());
            EXPECT_NE(&fresh.Instance(), &outer);
            {
                // A null scope hides the outer instance without ending it, so the same instance is
                // current again afterwards.
                ServiceScope none(nullptr);
                EXPECT_EQ(ServiceScope::Current(), nullptr);
            }
            EXPECT_EQ(ServiceScope::Current(), &fresh.Instance());
        }
        EXPECT_EQ(ServiceScope::Current(), &outer);
    }
    EXPECT_EQ(ServiceScope::Current(), nullptr);
}

TEST(CurrentInstanceScope, AScopeEndingOutOfOrderLeavesTheNewerInstanceCurrent) {
    Service a{1}, b{2};
    // Held by pointer so that the older scope can end first, which block order would not allow.
    auto first = std::make_unique<ServiceScope>(a);
    ServiceScope second(b);
    first.reset();  // ends while b is current: b stays
    EXPECT_EQ(ServiceScope::Current(), &b);
}

TEST(CurrentInstanceScope, AForgottenInstanceIsNotPutBack) {
    Service outer{1};
    ServiceScope outerScope(outer);
    {
        Service inner{2};
        ServiceScope innerScope(inner);
        ServiceScope::Forget(&outer);  // not current: nothing changes
        EXPECT_EQ(ServiceScope::Current(), &inner);
        // innerScope then ends with null current instead of &inner, so it does not bring &outer
        // back.
        ServiceScope::Forget(&inner);  // going away before its scope
        EXPECT_EQ(ServiceScope::Current(), nullptr);
    }
    EXPECT_EQ(ServiceScope::Current(), nullptr) << "the scope found its instance no longer current";
}
