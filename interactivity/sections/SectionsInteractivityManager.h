// SectionsInteractivityManager: a scene divided into a row of sections (InteractiveSection) answers
// the viewer's nearness. Every frame, whether or not the application is paused:
//  1. each section's distance from the head (the rig's main camera) to its borders' midpoint; the
//     current section is the nearest (equal distances: the earlier in the list);
//  2. the current section's borders pushed outwards by sectionOffsetPercentage of the border-to-
//     border vector on either side give the line the values are measured on (sectionLength long);
//  3. the proximity of a point: its foot on that line, the distance from the foot to the nearer
//     pushed-out border, 1 at the border and falling linearly to 0 at sectionLength / 2.25 (inside
//     the section or beyond its ends alike). The head's value is headT, the palms' (the last known
//     position of an untracked hand) leftHandT and rightHandT: offered to the sound side through
//     the three properties and Proximity();
//  4. the tinted renderers (under rendererContainersToColorize) get "_Color" = the blend from
//     deactivationColor towards the current section's gradient colour at the head (by the foot's
//     distance from the pushed-out left border, as a fraction of sectionLength) by
//     interactionPercentage, through their shared override blocks;
//  5. every section's renderers are faded by clamp01(sectionsAlphaFadeCurve(distance)): switched off
//     at 0 (by default from 2 m), full brightness at 0 m.
// Set-up runs on the first frame: each section's gradient runs from the next section's colour on
// its left end to the previous section's on its right (its own at the row's ends). Disabling the
// manager switches every section's renderers off. Without sections (or with none whose borders both
// exist) nothing is done; content checks report both. The journal notes "Sections" "Entered" when
// the head's foot comes between the pushed-out borders of the current section and "Left" when it
// is no longer there (or the manager is disabled), with the section's index and name.
#pragma once

#include <vector>

#include "interactivity/sections/InteractiveSection.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/IContentChecked.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

// The three proximity values of a frame, each 0..1: 1 at an end of the current section.
struct SectionProximity {
    float head = 0.0f;
    float leftHand = 0.0f;
    float rightHand = 0.0f;
};

class SectionsInteractivityManager final : public Engine::Component, public Engine::IContentChecked {
public:
    static constexpr const char* COLOR_NAME = "_Color";
    // A value reaches 0 at the section's length divided by this from the nearer end.
    static constexpr float maxHandDivider = 2.25f;

    // ---- authored
    float interactionPercentage = 0.0f;
    Engine::Color deactivationColor = Engine::Color::Black();
    float sectionOffsetPercentage = 0.2f;
    Engine::AnimationCurve sectionsAlphaFadeCurve = Engine::AnimationCurve::EaseInOut(0.0f, 1.0f, 2.0f, 0.0f);
    std::vector<InteractiveSection> sections;
    std::vector<Engine::Ref<Engine::Transform>> rendererContainersToColorize;

    // ---- offered to the sound side
    float LeftHandDistancePercentage() const { return leftHandT; }
    float RightHandDistancePercentage() const { return rightHandT; }
    float HeadDistancePercentage() const { return headT; }
    SectionProximity Proximity() const { return {headT, leftHandT, rightHandT}; }

    // ---- read by tests and tools
    // The nearest section this frame (null before the first frame or without a placeable section).
    const InteractiveSection* CurrentSection() const {
        return currentSection >= 0 ? &sections[static_cast<size_t>(currentSection)] : nullptr;
    }
    int CurrentSectionIndex() const { return currentSection; }
    // Index of the section the head is between the pushed-out borders of, or -1.
    int SectionTheHeadIsIn() const { return headInSection_; }
    float SectionLength() const { return sectionLength; }
    const Engine::Vector3& CurrentLeftBorder() const { return currentLeftBorder; }
    const Engine::Vector3& CurrentRightBorder() const { return currentRightBorder; }
    // The sections by distance from the head, nearest first (indices into sections).
    const std::vector<int>& OrderedSections() const { return orderedSections; }
    const std::vector<Engine::Ref<Engine::Renderer>>& RenderersToColorize() const { return renderersToColorize; }
    // The proximity of a point to the current section (0 without one).
    float ProximityOf(const Engine::Vector3& point) const;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void CheckContent(const std::string& file, const std::string& pointer,
                      Engine::ContentDiagnostics& diagnostics) const override;

    template <class V>
    void Visit(V& v) {
        v("interactionPercentage", interactionPercentage);
        v("deactivationColor", deactivationColor);
        v("sectionOffsetPercentage", sectionOffsetPercentage);
        v("sectionsAlphaFadeCurve", sectionsAlphaFadeCurve);
        v("sections", sections);
        v("rendererContainersToColorize", rendererContainersToColorize);
    }

private:
    void Initialize();
    void InitializePlanes();
    void SetRenderersToColorize();
    void EnableSectionRenderers();
    void SetMaterialPropertyBlocks();
    void OrganizeSectionsByDistance(const Engine::Vector3& head);
    void SetInternalSectionValues();
    Engine::Color GetCurrentSectionColor(const Engine::Vector3& head);
    void ColorizeRenderers(const Engine::Vector3& head);
    void SetSectionsValues();
    void SetHandsDistance();
    void NoteHeadSection(const Engine::Vector3& head);

    // The foot of the point on the current line and its distances from the two pushed-out borders.
    struct Foot {
        float fromLeft = 0.0f;
        float fromRight = 0.0f;
        float along = 0.0f;  // signed, as a fraction of the length: 0 at the left border, 1 at the right
    };
    Foot FootOf(const Engine::Vector3& point) const;

    bool initialized_ = false;
    int colorID = -1;
    Engine::Ref<Engine::Transform> cameraTransform;
    int currentSection = -1;
    Engine::Vector3 sectionLine;
    Engine::Vector3 currentLeftBorder;
    Engine::Vector3 currentRightBorder;
    float sectionLength = 0.0f;
    const Engine::Gradient* currentGradient = nullptr;
    std::vector<int> orderedSections;
    std::vector<Engine::Ref<Engine::Renderer>> renderersToColorize;
    std::vector<Engine::MaterialPropertyBlock*> colorizableRenderersBlocks;
    float leftHandT = 0.0f;
    float rightHandT = 0.0f;
    float headT = 0.0f;
    int headInSection_ = -1;
};

}  // namespace Velmora
