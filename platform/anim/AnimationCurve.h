#pragma once
// Keyframe curves: a sorted list of keys, evaluated by cubic Hermite interpolation between
// neighbouring keys. Promises:
//  - keys are always sorted by time; keys with equal times keep their insertion order and make
//    a jump: at that time the last of them counts;
//  - Evaluate(t) uses the left key's outTangent and the right key's inTangent, scaled by the
//    interval length; outside the keys it holds the first / last key's value; one key gives its
//    value everywhere; no keys give 0;
//  - an infinite tangent on either side of a segment makes that segment constant at the left
//    key's value (a stepped curve);
//  - Evaluate is a binary search plus a few multiplications: no allocation, safe to call from
//    several threads on a curve nobody is changing.
//
// JSON format (used by content files):
//   {"keys": [[time, value, inTangent, outTangent], ...]}      full keys
//   {"keys": [[time, value], ...]}                               flat tangents
//   {"keys": [{"time": t, "value": v, "in": a, "out": b}, ...]}  "in" / "out" optional (0)
//   {"easeInOut": [t0, v0, t1, v1]}                              AnimationCurve::EaseInOut
//   {"linear":    [t0, v0, t1, v1]}                              AnimationCurve::Linear
//   {"constant":  [t0, t1, v]}                                   AnimationCurve::Constant
// Exactly one of these members; nothing else. Times and values are finite numbers; a tangent is
// a finite number or the text "inf" / "-inf" (stepped). Keys may be listed in any order.
// ToJson writes the first form with all four numbers per key, which reads back identically.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // The keys are sorted by time (stable).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Flat tangents at both ends: a smooth S from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Both tangents equal the slope, so the curve is a straight line between the two keys.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const noexcept;

    // Inserts the key after any key with the same time; returns its index.
    std::size_t AddKey(const Keyframe& key);
    std::size_t AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }
    // Replaces the key at index by key (re-sorting); returns the key's new index, or nothing
    // when index is out of range.
    std::optional<std::size_t> MoveKey(std::size_t index, const Keyframe& key);
    // False when index is out of range.
    bool RemoveKey(std::size_t index);
    void SetKeys(std::vector<Keyframe> keys);
    void Clear() noexcept { keys_.clear(); }

    const std::vector<Keyframe>& keys() const noexcept { return keys_; }
    const Keyframe& operator[](std::size_t index) const { return keys_.at(index); }
    std::size_t length() const noexcept { return keys_.size(); }

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    std::vector<Keyframe> keys_;
};

// Reads a curve in the format above. On bad input returns nothing and, when error is given,
// sets it to "<pointer>: expected <what>, got <what was there>", where pointer is the JSON
// pointer of the bad value, prefixed by `pointer` (the curve's own place in its file).
std::optional<AnimationCurve> CurveFromJson(const nlohmann::json& json, std::string* error,
                                            const std::string& pointer = "");
nlohmann::json ToJson(const AnimationCurve& curve);

} // namespace Engine
