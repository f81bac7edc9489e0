// fmt formatting of the math types, for log lines: fmt::format("{0}", v) gives "(1.00, 2.00, 3.00)".
// Without a format spec every component is written with two decimals; a float spec such as {:.4f}
// or {:g} applies to each component instead. Quaternions print as (x, y, z, w), colours as
// RGBA(r, g, b, a), byte colours as RGBA(255, 0, 0, 255).
#pragma once

#include <initializer_list>

#include <fmt/format.h>

#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Engine::detail {

// Formats a fixed list of float components between a prefix and ")".
struct ComponentFormatter {
    fmt::formatter<float> component;
    bool hasSpec = false;

    constexpr auto parse(fmt::format_parse_context& ctx) {
        auto it = ctx.begin();
        if (it == ctx.end() || *it == '}') return it;
        hasSpec = true;
        return component.parse(ctx);
    }

    template <class FormatContext>
    auto Write(FormatContext& ctx, const char* prefix, std::initializer_list<float> values) const {
        auto out = fmt::format_to(ctx.out(), "{}(", prefix);
        bool first = true;
        for (float v : values) {
            if (!first) out = fmt::format_to(out, ", ");
            first = false;
            if (hasSpec) {
                ctx.advance_to(out);
                out = component.format(v, ctx);
            } else {
                out = fmt::format_to(out, "{:.2f}", v);
            }
        }
        return fmt::format_to(out, ")");
    }
};

}  // namespace Engine::detail

template <>
struct fmt::formatter<Engine::Vector2> : Engine::detail::ComponentFormatter {
    template <class FormatContext>
    auto format(const Engine::Vector2& v, FormatContext& ctx) const {
        return Write(ctx, "", {v.x, v.y});
    }
};

template <>
struct fmt::formatter<Engine::Vector3> : Engine::detail::ComponentFormatter {
    template <class FormatContext>
    auto format(const Engine::Vector3& v, FormatContext& ctx) const {
        return Write(ctx, "", {v.x, v.y, v.z});
    }
};

template <>
struct fmt::formatter<Engine::Vector4> : Engine::detail::ComponentFormatter {
    template <class FormatContext>
    auto format(const Engine::Vector4& v, FormatContext& ctx) const {
        return Write(ctx, "", {v.x, v.y, v.z, v.w});
    }
};

template <>
struct fmt::formatter<Engine::Quaternion> : Engine::detail::ComponentFormatter {
    template <class FormatContext>
    auto format(const Engine::Quaternion& q, FormatContext& ctx) const {
        return Write(ctx, "", {q.x, q.y, q.z, q.w});
    }
};

template <>
struct fmt::formatter<Engine::Color> : Engine::detail::ComponentFormatter {
    template <class FormatContext>
    auto format(const Engine::Color& c, FormatContext& ctx) const {
        return Write(ctx, "RGBA", {c.r, c.g, c.b, c.a});
    }
};

template <>
struct fmt::formatter<Engine::Color32> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    template <class FormatContext>
    auto format(const Engine::Color32& c, FormatContext& ctx) const {
        return fmt::format_to(ctx.out(), "RGBA({}, {}, {}, {})", c.r, c.g, c.b, c.a);
    }
};
