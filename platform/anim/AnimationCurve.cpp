#include "platform/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace Engine {

namespace {

// NaN times sort after every number, so a bad key can never break the ordering the sort and
// the searches rely on.
bool Earlier(float a, float b) noexcept { return a < b || (std::isnan(b) && !std::isnan(a)); }

bool EarlierKey(const Keyframe& a, const Keyframe& b) noexcept { return Earlier(a.time, b.time); }

void SortKeys(std::vector<Keyframe>& keys) { std::stable_sort(keys.begin(), keys.end(), EarlierKey); }

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { SortKeys(keys_); }

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({Keyframe{timeStart, valueStart, 0.0f, 0.0f}, Keyframe{timeEnd, valueEnd, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Two keys at one time would make the slope infinite, which reads as a step; a flat
    // tangent keeps the jump without turning the curve into something else.
    const float dt = timeEnd - timeStart;
    const float slope = dt != 0.0f ? (valueEnd - valueStart) / dt : 0.0f;
    return AnimationCurve({Keyframe{timeStart, valueStart, slope, slope}, Keyframe{timeEnd, valueEnd, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({Keyframe{timeStart, value, 0.0f, 0.0f}, Keyframe{timeEnd, value, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float time) const noexcept {
    if (keys_.empty()) return 0.0f;
    const Keyframe& first = keys_.front();
    // Written as !(>=) so that a NaN time lands on the first key rather than nowhere.
    if (!(time >= first.time)) return first.value;
    const Keyframe& last = keys_.back();
    if (time >= last.time) return last.value;

    // first.time <= time < last.time: the segment's right key is the first key later than time
    // and its left key the last one at or before it. So of several keys at one time the last
    // counts, and the segment's length is strictly positive.
    // Most curves have two keys: then the segment is the only one (no search).
    const auto right = keys_.size() == 2
                           ? keys_.begin() + 1
                           : std::upper_bound(keys_.begin(), keys_.end(), time,
                                              [](float t, const Keyframe& k) { return Earlier(t, k.time); });
    const Keyframe& r = *right;
    const Keyframe& l = *std::prev(right);

    if (std::isinf(l.outTangent) || std::isinf(r.inTangent)) return l.value;

    const float dt = r.time - l.time;
    const float s = (time - l.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * l.value + h10 * dt * l.outTangent + h01 * r.value + h11 * dt * r.inTangent;
}

std::size_t AnimationCurve::AddKey(const Keyframe& key) {
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    const auto index = static_cast<std::size_t>(at - keys_.begin());
    keys_.insert(at, key);
    return index;
}

std::optional<std::size_t> AnimationCurve::MoveKey(std::size_t index, const Keyframe& key) {
    if (index >= keys_.size()) return std::nullopt;
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
    return AddKey(key);
}

bool AnimationCurve::RemoveKey(std::size_t index) {
    if (index >= keys_.size()) return false;
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    SortKeys(keys_);
}

}  // namespace Engine
