/*
 * Picks the section whose border midpoint is nearest the viewer's head, tints a set of renderers
 * by the head's place along it, and fades each bordered section by its own distance. Start
 * prepares the lists, and Update does nothing before that. Update's order matters: sorting
 * refreshes the distances, the front entry supplies the widened line, and the tint, hand values
 * and journal notes are measured against that line. Sections are remembered by list index, so the
 * list must keep its order while running.
 */
#include "interactivity/sections/SectionsInteractivityManager.h"

#include <fmt/format.h>

#include "camera/CameraController.h"
#include "core/MaterialPropertyBlockDictionary.h"
#include "input/HandController.h"
#include "platform/base/Log.h"
#include "platform/math/Mathf.h"
#include "platform/reflect/ContentDiagnostics.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Journal.h"

namespace Velmora {

using Engine::Color;
using Engine::Vector3;

namespace {

// The controller's camera wins over the engine's main one. With neither the result is null, and
// Update asks again on a later frame.
Engine::Transform* MainCameraTransform() {
    const CameraController* controller = CameraController::Instance();
    Engine::Camera* camera = controller && controller->MainCamera() ? controller->MainCamera() : Engine::Camera::Main();
    return camera ? camera->GetTransform() : nullptr;
}

}  // namespace

void SectionsInteractivityManager::Start() { Initialize(); }

// The order counts: InitializePlanes gathers the renderers that EnableSectionRenderers switches
// on, and SetRenderersToColorize fills the list that SetMaterialPropertyBlocks looks up blocks
// for. Reserving one slot per section keeps the per-frame sort from allocating.
void SectionsInteractivityManager::Initialize() {
    cameraTransform = MainCameraTransform();
    colorID = Engine::Shader::PropertyToID(COLOR_NAME);
    InitializePlanes();
    SetRenderersToColorize();
    EnableSectionRenderers();
    SetMaterialPropertyBlocks();
    orderedSections.reserve(sections.size());
    initialized_ = true;
    if (sections.empty())
        Engine::Log::Error(GetGameObject(), "SectionsInteractivityManager on {0} has no sections; it does nothing",
                           GetGameObject()->GetName());
}

void SectionsInteractivityManager::InitializePlanes() {
    const size_t count = sections.size();
    for (size_t a = 0; a < count; ++a) {
        // The list runs from right to left: the left end blends to the next section's colour and
        // the right end to the previous one's. Of three sections, number 1 gets 2 on its left and
        // 0 on its right; number 0 has its own colour on the right and number 2 its own on the
        // left.
        const Color& left = sections[a + 1 < count ? a + 1 : a].sectionColor;
        const Color& right = sections[a > 0 ? a - 1 : a].sectionColor;
        sections[a].InitializePlane(left, right, sectionOffsetPercentage);
    }
}

// Duplicates are not filtered here: a renderer found under two containers just receives the same
// colour twice.
void SectionsInteractivityManager::SetRenderersToColorize() {
    renderersToColorize.clear();
    for (const Engine::Ref<Engine::Transform>& container : rendererContainersToColorize)
        if (const Engine::Transform* root = container.Get())
            for (Engine::Renderer* renderer : root->GetGameObject()->GetComponentsInChildren<Engine::Renderer>())
                renderersToColorize.emplace_back(renderer);
}

void SectionsInteractivityManager::EnableSectionRenderers() {
    for (InteractiveSection& section : sections) section.EnableRenderers();
}

void SectionsInteractivityManager::SetMaterialPropertyBlocks() {
    // Null entries hold the place of vanished renderers, so index i means the same renderer in
    // both lists.
    colorizableRenderersBlocks.assign(renderersToColorize.size(), nullptr);
    for (size_t i = 0; i < renderersToColorize.size(); ++i)
        if (const Engine::Renderer* renderer = renderersToColorize[i].Get())
            colorizableRenderersBlocks[i] = &MaterialPropertyBlockDictionary::GetProp(renderer->GetInstanceID());
}

void SectionsInteractivityManager::Update() {
    if (!initialized_) return;
    if (!cameraTransform) cameraTransform = MainCameraTransform();
    const Engine::Transform* camera = cameraTransform.Get();
    if (!camera) return;
    const Vector3 head = camera->Position();

    OrganizeSectionsByDistance(head);
    if (orderedSections.empty()) return;
    SetInternalSectionValues();
    // The tint comes before the section fade, so where both write the same property of one
    // renderer, the fade takes the fresh tint as its base.
    ColorizeRenderers(head);
    SetSectionsValues();
    SetHandsDistance();
    NoteHeadSection(head);
}

void SectionsInteractivityManager::OrganizeSectionsByDistance(const Vector3& head) {
    // An insertion sort: stable (equal distances keep list order) and free of allocation for the
    // handful of sections a scene has.
    orderedSections.clear();
    for (size_t i = 0; i < sections.size(); ++i) {
        InteractiveSection& section = sections[i];
        if (!section.HasBorders()) continue;
        section.SetDistanceToCamera(head);
        auto at = orderedSections.end();
        // Distances 5, 2 and 3 for sections 0, 1 and 2 end up as the order 1, 2, 0.
        while (at != orderedSections.begin() &&
               sections[static_cast<size_t>(*(at - 1))].CurrentDistanceToCamera > section.CurrentDistanceToCamera)
            --at;
        orderedSections.insert(at, static_cast<int>(i));
    }
}

void SectionsInteractivityManager::SetInternalSectionValues() {
    currentSection = orderedSections.front();
    const InteractiveSection& section = sections[static_cast<size_t>(currentSection)];
    const Vector3 left = section.leftBorder->Position();
    const Vector3 right = section.rightBorder->Position();
    sectionLine = right - left;
    // The line is widened at both ends by a share of the border distance: borders 10 apart with an
    // offset of 0.1 give a length of 12. sectionLine itself keeps the unwidened 10.
    currentLeftBorder = left - sectionLine * sectionOffsetPercentage;
    currentRightBorder = right + sectionLine * sectionOffsetPercentage;
    sectionLength = Vector3::Distance(currentLeftBorder, currentRightBorder);
}

// Drops the point onto the widened line. On a line of 12, a point 3 in from the left gives 3, 9
// and 0.25. The two distances carry no sign; only the third value shows that a point lies past an
// end, by being below 0 or above 1. A line of no length gives 0 for it.
SectionsInteractivityManager::Foot SectionsInteractivityManager::FootOf(const Vector3& point) const {
    const Vector3 line = currentRightBorder - currentLeftBorder;
    const Vector3 foot = currentLeftBorder + Vector3::Project(point - currentLeftBorder, line);
    const float lengthSquared = Vector3::Dot(line, line);
    return {Vector3::Distance(foot, currentLeftBorder), Vector3::Distance(foot, currentRightBorder),
            lengthSquared > 0.0f ? Vector3::Dot(point - currentLeftBorder, line) / lengthSquared : 0.0f};
}

// Gives 1 at either end of the widened line, falling to 0 at sectionLength / maxHandDivider from
// it. With length 12 and divider 4 that reach is 3, so a point 1.5 from the nearer end gives 0.5.
// Before a section has been chosen there is no line to measure, hence the early 0.
float SectionsInteractivityManager::ProximityOf(const Vector3& point) const {
    if (currentSection < 0) return 0.0f;
    const Foot foot = FootOf(point);
    return 1.0f -
           Engine::Mathf::InverseLerp(0.0f, sectionLength / maxHandDivider, std::min(foot.fromLeft, foot.fromRight));
}

// Besides returning the colour, this refreshes headT and currentGradient. The gradient pointer
// leads into the sections list, so it holds only while that list is not reallocated.
Color SectionsInteractivityManager::GetCurrentSectionColor(const Vector3& head) {
    currentGradient = &sections[static_cast<size_t>(currentSection)].sectionGradient;
    headT = ProximityOf(head);
    return currentGradient->Evaluate(Engine::Mathf::InverseLerp(0.0f, sectionLength, FootOf(head).fromLeft));
}

void SectionsInteractivityManager::ColorizeRenderers(const Vector3& head) {
    // At an interactionPercentage of 0 the renderers keep deactivationColor; at 1 they show the
    // section's colour in full.
    const Color color = Color::Lerp(deactivationColor, GetCurrentSectionColor(head), interactionPercentage);
    for (size_t i = 0; i < colorizableRenderersBlocks.size(); ++i) {
        Engine::MaterialPropertyBlock* block = colorizableRenderersBlocks[i];
        if (!block) continue;
        block->SetColor(colorID, color);
        if (Engine::Renderer* renderer = renderersToColorize[i].Get()) renderer->SetPropertyBlock(*block);
    }
}

// Clamping turns curve values below 0 into exactly 0, the one value that switches a section's
// renderers off. Sections lacking a border are skipped and are not faded.
void SectionsInteractivityManager::SetSectionsValues() {
    for (InteractiveSection& section : sections)
        if (section.HasBorders())
            section.SetRenderersColorValue(
                Engine::Mathf::Clamp01(sectionsAlphaFadeCurve.Evaluate(section.CurrentDistanceToCamera)));
}

void SectionsInteractivityManager::SetHandsDistance() {
    // No tracking test: an untracked hand's last known palm position counts.
    const HandController* right = HandController::Right();
    const HandController* left = HandController::Left();
    rightHandT = right ? ProximityOf(right->HandPosition()) : 0.0f;
    leftHandT = left ? ProximityOf(left->HandPosition()) : 0.0f;
}

// Writes a note only when the answer changes. Going straight from section 2 to 1 notes "Left" 2,
// then "Entered" 1. Only the place along the line is tested, with both ends included; sideways
// distance does not count.
void SectionsInteractivityManager::NoteHeadSection(const Vector3& head) {
    const float along = FootOf(head).along;
    const int inside = along >= 0.0f && along <= 1.0f ? currentSection : -1;
    if (inside == headInSection_) return;
    if (headInSection_ >= 0) {
        const InteractiveSection& was = sections[static_cast<size_t>(headInSection_)];
        Engine::Journal::Note(*this, "Sections", "Left", {{"section", headInSection_}, {"name", was.Name()}});
    }
    headInSection_ = inside;
    if (inside >= 0) {
        const InteractiveSection& now = sections[static_cast<size_t>(inside)];
        Engine::Journal::Note(*this, "Sections", "Entered", {{"section", inside}, {"name", now.Name()}});
    }
}

void SectionsInteractivityManager::OnDisable() {
    for (InteractiveSection& section : sections) section.DisableRenderers();
    if (headInSection_ >= 0) {
        const InteractiveSection& was = sections[static_cast<size_t>(headInSection_)];
        Engine::Journal::Note(*this, "Sections", "Left", {{"section", headInSection_}, {"name", was.Name()}});
        // Forgetting the section makes the first Update after enabling note "Entered" again if the
        // head is still inside, so entries and exits stay paired.
        headInSection_ = -1;
    }
}

void SectionsInteractivityManager::CheckContent(const std::string& file, const std::string& pointer,
                                                Engine::ContentDiagnostics& diagnostics) const {
    if (sections.empty()) {
        diagnostics.Error(file, pointer + "/sections",
                          "a sections manager needs at least one section; without one it does nothing");
        return;
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        const InteractiveSection& section = sections[i];
        // Each border is checked separately, so a section lacking both yields two errors, with
        // pointers such as "/sections/2/leftBorder" after the component's own.
        for (const auto& [name, border] :
             {std::pair{"leftBorder", &section.leftBorder}, std::pair{"rightBorder", &section.rightBorder}})
            if (!*border)
                diagnostics.Error(file, fmt::format("{0}/sections/{1}/{2}", pointer, i, name),
                                  fmt::format("section {0} has no {1} (a transform); it is left out of the "
                                              "nearest-section rule and never fades",
                                              i, name));
    }
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::SectionsInteractivityManager);
