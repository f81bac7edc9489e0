#include "platform/sequencer/TimelineAsset.h"

#include <algorithm>

namespace Engine {

TimelineAsset::~TimelineAsset() = default;

double TimelineAsset::GetDuration() const {
    if (durationMode == DurationMode::FixedLength) return std::max(fixedDuration, 0.0);
    double end = 0.0;
    for (const auto& m : markers_) end = std::max(end, m->time);
    ForEachTrack([&](TrackAsset& t) {
        end = std::max(end, t.ClipsEnd());
        for (const auto& m : t.GetMarkers()) end = std::max(end, m->time);
    });
    return end;
}

void TimelineAsset::SetFixedDuration(double seconds) {
    durationMode = DurationMode::FixedLength;
    fixedDuration = std::max(seconds, 0.0);
}

TrackAsset* TimelineAsset::AddTrack(std::unique_ptr<TrackAsset> track, GroupTrack* parent) {
    if (!track) return nullptr;
    track->timeline_ = this;
    track->parent_ = parent;
    auto& list = parent ? parent->children_ : roots_;
    list.push_back(std::move(track));
    return list.back().get();
}

namespace {
void Walk(const std::vector<std::unique_ptr<TrackAsset>>& list, const std::function<void(TrackAsset&)>& fn) {
    for (const auto& t : list) {
        fn(*t);
        if (t->IsGroup()) Walk(static_cast<const GroupTrack&>(*t).GetChildTracks(), fn);
    }
}
}  // namespace

void TimelineAsset::ForEachTrack(const std::function<void(TrackAsset&)>& fn) const { Walk(roots_, fn); }

std::vector<TrackAsset*> TimelineAsset::GetOutputTracks() const {
    std::vector<TrackAsset*> out;
    ForEachTrack([&](TrackAsset& t) {
        if (!t.IsGroup()) out.push_back(&t);
    });
    return out;
}

size_t TimelineAsset::GetOutputTrackCount() const {
    size_t n = 0;
    ForEachTrack([&](TrackAsset& t) { n += t.IsGroup() ? 0 : 1; });
    return n;
}

TrackAsset* TimelineAsset::FindTrack(std::string_view path) const {
    const std::vector<std::unique_ptr<TrackAsset>>* list = &roots_;
    while (true) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        TrackAsset* found = nullptr;
        for (const auto& t : *list)
            if (t->GetName() == name) {
                found = t.get();
                break;
            }
        if (!found || slash == std::string_view::npos) return found;
        if (!found->IsGroup()) return nullptr;
        list = &static_cast<const GroupTrack&>(*found).GetChildTracks();
        path = path.substr(slash + 1);
    }
}

Marker* TimelineAsset::AddMarker(std::unique_ptr<Marker> marker) {
    if (!marker) return nullptr;
    marker->parent_ = nullptr;
    markers_.push_back(std::move(marker));
    return markers_.back().get();
}

}  // namespace Engine
