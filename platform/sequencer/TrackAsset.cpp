/*
 * Decides which objects and clips a track takes, adds clips and markers to it, and works out what
 * depends on its enclosing groups. The track owns what is added and each item points back to it.
 * The raw pointers handed out stay valid as the lists grow, because each item has its own heap
 * allocation. Mute state and path are found by walking the parent chain on every call, so a
 * changed group shows at once.
 */
#include "platform/sequencer/TrackAsset.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/sequencer/GroupTrack.h"

namespace Engine {

namespace {
// Incremented before use, so the first track gets id 1.
uint64_t gNextTrackId = 0;
}

bool TrackBinding::Accepts(const Object& object) const {
    switch (rule_) {
        case Rule::Anything:
            return true;
        case Rule::Nothing:
            return false;
        case Rule::Kinds:
            break;
    }
    for (const Kind& k : kinds_)
        if (k.isA(object)) return true;
    return false;
}

std::string TrackBinding::Describe() const {
    switch (rule_) {
        case Rule::Anything:
            return "anything";
        case Rule::Nothing:
            return "nothing";
        case Rule::Kinds:
            break;
    }
    std::string out;
    for (size_t i = 0; i < kinds_.size(); ++i) {
        // Three kinds A, B and C read "a A, a B or a C": the last separator is picked when i + 1
        // equals the size.
        if (i > 0) out += i + 1 == kinds_.size() ? " or " : ", ";
        out += "a " + TypeDisplayName(kinds_[i].type);
    }
    return out;
}

std::string DescribeKinds(std::span<const std::type_index> kinds) {
    std::string out;
    for (const std::type_index& k : kinds) out += (out.empty() ? "" : ", ") + TypeDisplayName(k);
    return out;
}

TrackAsset::TrackAsset() : id_(++gNextTrackId) {}
TrackAsset::~TrackAsset() = default;

bool TrackAsset::IsEffectivelyMuted() const {
    for (const TrackAsset* t = this; t; t = t->parent_)
        if (t->muted) return true;
    return false;
}

ClipInfo* TrackAsset::CreateClip(std::shared_ptr<PlayableAsset> asset, double start, double duration,
                                 std::string displayName) {
    // A null asset skips the check and still yields a clip. A refusal returns before anything is
    // built, leaving the track unchanged.
    if (asset && !AcceptsClip(*asset)) {
        const PlayableAsset& refused = *asset;
        Log::Error("Track '{0}' does not accept this kind of clip ('{1}', a {2}; it takes {3})", GetPath(), displayName,
                   TypeDisplayName(typeid(refused)), DescribeClipKinds());
        return nullptr;
    }
    auto clip = std::make_unique<ClipInfo>();
    clip->start = start;
    clip->duration = duration;
    clip->displayName = std::move(displayName);
    clip->asset = std::move(asset);
    clip->parent_ = this;
    clips_.push_back(std::move(clip));
    return clips_.back().get();
}

Marker* TrackAsset::AddMarker(std::unique_ptr<Marker> marker) {
    if (!marker) return nullptr;
    marker->parent_ = this;
    markers_.push_back(std::move(marker));
    return markers_.back().get();
}

std::unique_ptr<TrackMixer> TrackAsset::CreateMixer(const BehaviourContext&) const {
    return std::make_unique<TrackMixer>();
}

std::string TrackAsset::GetPath() const {
    std::string path = name;
    for (const TrackAsset* p = parent_; p; p = p->parent_) path = p->name + "/" + path;
    return path;
}

double TrackAsset::ClipsEnd() const {
    // Starting from 0 means clips that all end before 0 also give 0.
    double end = 0.0;
    for (const auto& c : clips_) end = std::max(end, c->End());
    return end;
}

}  // namespace Engine
