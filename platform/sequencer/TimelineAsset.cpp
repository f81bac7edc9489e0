/*
 * Builds, queries and links a timeline's tree of tracks, clips and markers. Tracks and markers
 * added in code get their owner pointers on insertion, while loaded ones get them in OnLoaded,
 * which also drops null entries and refused clips and raises negative times to 0. Duration and
 * output-track queries share one depth-first walk; path lookup descends level by level instead.
 * Both dereference entries without a null test, so loaded content must go through OnLoaded first.
 */
#include "platform/sequencer/TimelineAsset.h"

#include <algorithm>

#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/sequencer/SignalTrack.h"

namespace Engine {

VELMORA_ASSET(TimelineAsset);
VELMORA_ENUM(DurationMode, (BasedOnClips, FixedLength));
VELMORA_RECORD(TrackAsset);
VELMORA_RECORD(GroupTrack);
VELMORA_RECORD(SignalTrack);
VELMORA_RECORD(Marker);

TimelineAsset::~TimelineAsset() = default;

double TimelineAsset::GetDuration() const {
    // The field is public and can be set without SetFixedDuration, so it is clamped here as well:
    // -2 gives 0.
    if (durationMode == DurationMode::FixedLength) return std::max(fixedDuration, 0.0);
    // Starting at 0 gives an empty timeline a duration of 0. With a last clip end of 30 and a
    // marker at 98, the result is 98.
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
    // The list owns the track through a unique_ptr, so this pointer stays valid when the vector
    // later reallocates.
    return list.back().get();
}

namespace {
void Walk(const std::vector<std::unique_ptr<TrackAsset>>& list, const std::function<void(TrackAsset&)>& fn) {
    for (const auto& t : list) {
        // A group is handed over before its children: roots A (holding B) and C are visited as A,
        // B, C. The cast below relies on IsGroup being true for GroupTrack objects only.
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
        // When no slash is left, substr takes the whole remainder. "Group/Track" therefore looks
        // for "Group" among the roots, then for "Track" among that group's children.
        const std::string_view name = path.substr(0, slash);
        TrackAsset* found = nullptr;
        for (const auto& t : *list)
            if (t->GetName() == name) {
                // The first track of that name is final: if the rest of the path is not found
                // under it, a later sibling with the same name is not tried.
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
    // A null parent marks the marker as the timeline's own; LinkMarkers gives markers on a track
    // that track instead.
    marker->parent_ = nullptr;
    markers_.push_back(std::move(marker));
    return markers_.back().get();
}

void TimelineAsset::OnLoaded() {
    if (fixedDuration < 0.0) {
        Report("/fixedDuration", fmt::format("expected a duration of 0 or more, got {0}; 0 is used", fixedDuration));
        fixedDuration = 0.0;
    }
    LinkMarkers(markers_, nullptr, "/markers");
    LinkLoaded(roots_, nullptr, "/tracks");
}

void TimelineAsset::Report(const std::string& at, const std::string& message) const {
    const std::string file = GetKey().empty() ? GetName() : GetKey() + ".timeline.json";
    // Into the loading database's collector (so content checks list them), else the log.
    AssetDatabase* database = AssetDatabase::Current();
    if (ContentDiagnostics* collector = database ? database->ActiveCollector() : nullptr)
        collector->Error(file, at, message);
    else Log::Error("{0}: {1}: {2}", file, at, message);
}

void TimelineAsset::LinkMarkers(std::vector<std::unique_ptr<Marker>>& markers, TrackAsset* track,
                                const std::string& pointer) {
    // Times are checked before null entries are dropped, so m is still the index in the file. In
    // [null, {"time": -1}] the problem is reported at index 1, not 0.
    for (size_t m = 0; m < markers.size(); ++m)
        if (markers[m] && markers[m]->time < 0.0) {
            Report(fmt::format("{0}/{1}/time", pointer, m),
                   fmt::format("expected a time of 0 or more, got {0}; 0 is used", markers[m]->time));
            markers[m]->time = 0.0;
        }
    // A null entry ("markers": [null]) is no marker; drop it so nothing has to test for it.
    markers.erase(std::remove(markers.begin(), markers.end(), nullptr), markers.end());
    for (auto& m : markers) m->parent_ = track;
}

void TimelineAsset::LinkLoaded(std::vector<std::unique_ptr<TrackAsset>>& list, GroupTrack* parent,
                               const std::string& pointer) {
    auto report = [this](const std::string& at, const std::string& message) { Report(at, message); };
    // A null entry ("tracks": [null]) is no track; drop it so nothing has to test for it.
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    for (size_t i = 0; i < list.size(); ++i) {
        TrackAsset& track = *list[i];
        const std::string at = fmt::format("{0}/{1}", pointer, i);
        track.timeline_ = this;
        track.parent_ = parent;
        LinkMarkers(track.markers_, &track, at + "/markers");
        auto& clips = track.clips_;
        // Here c is the place in the shrinking vector and written the place in the file; an erase
        // advances only written. For [null, A, B], A is handled at c = 0 but reported as clips/1.
        for (size_t c = 0, written = 0; c < clips.size(); ++written) {
            ClipInfo* clip = clips[c].get();
            const std::string clipAt = fmt::format("{0}/clips/{1}", at, written);
            if (!clip) {
                clips.erase(clips.begin() + static_cast<std::ptrdiff_t>(c));
                continue;
            }
            // A clip without an asset has no kind to refuse, so it stays in the track.
            if (clip->asset && !track.AcceptsClip(*clip->asset)) {
                const PlayableAsset& refused = *clip->asset;
                // The report has to come before the erase, which destroys the clip that the
                // message is describing.
                report(clipAt + "/asset",
                       fmt::format("track '{0}' (a {1}) does not take {2} clips (it takes {3}); the clip is left out",
                                   track.GetPath(), TypeDisplayName(typeid(track)), TypeDisplayName(typeid(refused)),
                                   track.DescribeClipKinds()));
                clips.erase(clips.begin() + static_cast<std::ptrdiff_t>(c));
                continue;
            }
            if (clip->start < 0.0) {
                // Reported before the value is overwritten, so that the message shows the number
                // from the file.
                report(clipAt + "/start",
                       fmt::format("expected a start of 0 or more, got {0}; 0 is used", clip->start));
                clip->start = 0.0;
            }
            if (clip->duration < 0.0) {
                report(clipAt + "/duration",
                       fmt::format("expected a duration of 0 or more, got {0}; 0 is used", clip->duration));
                clip->duration = 0.0;
            }
            clip->parent_ = &track;
            ++c;
        }
        // The pointer grows with each level, so a nested problem reads like
        // /tracks/0/children/1/clips/2/start.
        if (track.IsGroup())
            LinkLoaded(static_cast<GroupTrack&>(track).children_, &static_cast<GroupTrack&>(track), at + "/children");
    }
}

}  // namespace Engine
