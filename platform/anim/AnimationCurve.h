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
// Their content format is read and written in platform/reflect/AnimJson.h.

#include <cstddef>
#include <optional>
#include <vector>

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

}  // namespace Engine
