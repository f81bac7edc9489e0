// Curves and gradients in their content format, read through the checked reader (JsonChecker.h):
// every fault is reported at its own place, and a curve or gradient with any fault reads as
// nothing. Writing gives the canonical form, which reads back identically.
//
// A curve:
//   {"keys": [[time, value, inTangent, outTangent], ...]}      full keys
//   {"keys": [[time, value], ...]}                               flat tangents
//   {"keys": [{"time": t, "value": v, "in": a, "out": b}, ...]}  "in" / "out" optional (0)
//   {"easeInOut": [t0, v0, t1, v1]}                              AnimationCurve::EaseInOut
//   {"linear":    [t0, v0, t1, v1]}                              AnimationCurve::Linear
//   {"constant":  [t0, t1, v]}                                   AnimationCurve::Constant
// Exactly one of these members; nothing else. Times and values are finite numbers; a tangent is
// a finite number or the text "inf" / "-inf" (stepped). Keys may be listed in any order. Written
// in the first form, with all four numbers per key.
//
// A gradient:
//   {"mode": "Blend" | "Fixed",
//    "colors": [[time, "#RRGGBB"], [time, [r, g, b]], ...],
//    "alphas": [[time, alpha], ...]}
// Every member is optional: mode defaults to Blend; a missing "colors" / "alphas" list takes the
// default keys of a new Gradient, an empty list means no keys. Times and alphas are numbers in
// 0..1, colour channels finite numbers (above 1 for bright colours); "#RRGGBB" takes hex digits of
// either case. At most Gradient::MAX_KEYS entries per list: more is an error, not a truncation.
// Written with all three members and colours as [r, g, b].
#pragma once

#include <optional>

#include "platform/anim/AnimationCurve.h"
#include "platform/anim/Gradient.h"
#include "platform/reflect/JsonChecker.h"

namespace Engine {

std::optional<AnimationCurve> CurveFromJson(const JsonValue& value);
Json ToJson(const AnimationCurve& curve);

std::optional<Gradient> GradientFromJson(const JsonValue& value);
Json ToJson(const Gradient& gradient);

}  // namespace Engine
