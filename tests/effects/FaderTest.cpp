/*
 * Runs two kinds of fade in a simulated world whose frames last 0.25 s, and checks colours, events
 * and active state after a counted number of frames. Fader works for an owning component: it
 * collects the renderers below the owner and tints them through property blocks, so the shared
 * materials keep their colours. MaterialFader writes straight into the materials it is given and
 * also switches its own object on and off. Both need their duration set before a fade starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/RunSession.h"
#include "core/MaterialPropertyBlockDictionary.h"
#include "effects/Fader.h"
#include "effects/MaterialFader.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace {

using namespace Engine;
using Velmora::Fader;
using Velmora::MaterialFader;

// Frames of 0.25 s, a fresh run for each test.
struct Fading : ::testing::Test {
    // Declared before world, which is a reference into it. The step of 0.25 is exact in binary, so
    // sums such as 0.25 + 0.25 + 0.25 reach 0.75 without rounding.
    Velmora::App::RunSession session{Velmora::App::RunServices{{}, 0.25, {}}};
    World& world = session.World();
    // Owns the materials. Renderers and faders get raw pointers, which stay valid as the vector
    // grows because each material has its own allocation.
    std::vector<std::unique_ptr<Material>> materials;

    Material* NewMaterial(const Color& color) {
        materials.push_back(std::make_unique<Material>(Shader::Declare("Test/Unlit")));
        materials.back()->SetColor("_Color", color);
        return materials.back().get();
    }
    // The new object becomes a child of parent, which must not be null. Passing another renderer's
    // object builds a deeper hierarchy.
    MeshRenderer* AddRenderer(GameObject* parent, const Color& color) {
        auto* r = world.CreateGameObject("Part", nullptr, parent->GetTransform())->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(NewMaterial(color));
        return r;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step();
    }
};

// The component that owns a fader, as the souls do.
class Soul : public Component {
public:
    // The owner passed here marks the top of the hierarchy in which the renderers are looked up.
    Fader fader{this};
};

TEST_F(Fading, AFadeOutTakesEveryRendererBelowItsOwnerToBlackAndSaysSoOnce) {
    GameObject* soulObject = world.CreateGameObject("Soul");
    auto* soul = soulObject->AddComponent<Soul>();
    MeshRenderer* body = AddRenderer(soulObject, Color(1.0f, 0.5f, 0.0f, 1.0f));
    MeshRenderer* halo = AddRenderer(body->GetGameObject(), Color(0.0f, 0.0f, 1.0f, 0.5f));
    MeshRenderer* hidden = AddRenderer(soulObject, Color(1.0f, 1.0f, 1.0f, 1.0f));
    // Switched off before Initialize, which picks its renderers at that moment.
    hidden->GetGameObject()->SetActive(false);
    int fadedOut = 0;
    soul->fader.OnFadeOut.Subscribe([&fadedOut] { ++fadedOut; });

    // Finds body and halo. Halo hangs below body, so the search has to go deeper than direct
    // children.
    soul->fader.Initialize(1.0f, "_Color");
    ASSERT_EQ(soul->fader.RenderersSetUp().size(), 2u) << "renderers active in the hierarchy only";
    EXPECT_EQ(&Velmora::MaterialPropertyBlockDictionary::GetProp(body->GetInstanceID()),
              soul->fader.RenderersSetUp()[0].second.propertyBlock)
        << "the renderer's one shared block";

    // A frame must have run first, so that the immediate first step below has 0.25 s to work with.
    world.Step();
    soul->fader.StartFadeOut();  // the first step runs at once, with this frame's 0.25 s
    EXPECT_TRUE(soul->fader.IsFading());
    Frames(1);
    // The call took the fade to 0.25 and this frame to 0.5, so orange (1, 0.5, 0) is halfway to
    // black at (0.5, 0.25, 0).
    EXPECT_EQ(body->GetEffectiveColor("_Color"), Color::Lerp(Color(1.0f, 0.5f, 0.0f, 1.0f), Color::Black(), 0.5f));
    soul->fader.StartFadeOut();  // ignored while one runs
    // Two frames bring 0.5 to 1.0. The other two let the fade finish and would show a second
    // OnFadeOut if another fade were running alongside.
    Frames(4);
    EXPECT_FALSE(soul->fader.IsFading());
    EXPECT_EQ(fadedOut, 1);
    EXPECT_EQ(body->GetEffectiveColor("_Color"), Color::Black());
    EXPECT_EQ(halo->GetEffectiveColor("_Color"), Color::Black());
    EXPECT_EQ(body->GetSharedMaterial()->GetColor("_Color"), Color(1.0f, 0.5f, 0.0f, 1.0f))
        << "the material is untouched";
    EXPECT_FALSE(hidden->HasPropertyBlock());
}

// A duration of zero switches the fader off: no event and no property block, rather than a jump to
// black. MaterialFader treats zero differently and goes to the end colour at once.
TEST_F(Fading, AFaderWithoutDurationNeverFades) {
    GameObject* soulObject = world.CreateGameObject("Soul");
    auto* soul = soulObject->AddComponent<Soul>();
    MeshRenderer* body = AddRenderer(soulObject, Color(1.0f, 0.5f, 0.0f, 1.0f));
    int fadedOut = 0;
    soul->fader.OnFadeOut.Subscribe([&fadedOut] { ++fadedOut; });
    soul->fader.Initialize(0.0f, "_Color");
    soul->fader.StartFadeOut();
    EXPECT_FALSE(soul->fader.IsFading());
    Frames(4);
    EXPECT_EQ(fadedOut, 0);
    EXPECT_FALSE(body->HasPropertyBlock());
}

// Both materials start grey, a colour that no fade ends on, so an unwanted write shows. With a
// fade time of 1 s, alpha changes by 0.25 a frame.
struct Menu : Fading {
    GameObject* panel = world.CreateGameObject("Panel");
    MaterialFader* fader = panel->AddComponent<MaterialFader>();
    Material* face = NewMaterial(Color(0.2f, 0.2f, 0.2f, 1.0f));
    Material* frame = NewMaterial(Color(0.2f, 0.2f, 0.2f, 1.0f));
    Menu() {
        fader->AddMaterials({face, frame});
        fader->fadeTime = 1.0f;
    }
    float Alpha() const { return face->GetColor("_Color").a; }
};

// The eight frames are 2 s, twice the fade time, so a fade-out that had started unseen would have
// changed the grey by then.
TEST_F(Menu, FadeOutOnAnInactiveMenuDoesNothingAndFadeInActivatesItFromTransparent) {
    panel->SetActive(false);
    fader->FadeOut();
    Frames(8);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(face->GetColor("_Color"), Color(0.2f, 0.2f, 0.2f, 1.0f));

    // Activation and the transparent start colour are applied inside the call, before a frame
    // runs. The call itself uses up no time, so two frames later alpha is 0.5.
    fader->FadeIn();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(face->GetColor("_Color"), Color(1.0f, 1.0f, 1.0f, 0.0f));
    Frames(2);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    EXPECT_EQ(frame->GetColor("_Color"), face->GetColor("_Color"));
    Frames(3);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_TRUE(panel->ActiveSelf());
}

// With a time scale of 0 the scaled clock stands still, so only unscaled time can bring alpha to
// 0.75 after three frames.
TEST_F(Menu, AFadeInWhileTheStoryIsPausedTakesItsTimeInRealSeconds) {
    world.GetClock().SetTimeScale(0.0f);
    fader->ResetMaterials();
    fader->FadeIn();
    Frames(3);
    EXPECT_FLOAT_EQ(Alpha(), 0.75f);
    Frames(1);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(Menu, AFadeOutRestartsFromItsBeginningAndSwitchesTheMenuOffAtItsEnd) {
    fader->FadeIn();
    Frames(1);
    EXPECT_FLOAT_EQ(Alpha(), 0.25f);
    // Takes over from the running fade-in: alpha jumps from 0.25 to 1 and then falls by 0.25 a
    // frame.
    fader->FadeOut();
    EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "a fade-out starts from fully in, whatever the colour was";
    Frames(2);
    EXPECT_FLOAT_EQ(Alpha(), 0.5f);
    EXPECT_TRUE(panel->ActiveSelf());
    // Alpha reaches 0 on the second of these frames and holds there on the third. The object is
    // still active after five frames and goes off on the sixth.
    Frames(3);
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    EXPECT_TRUE(panel->ActiveSelf()) << "switched off once the fade's time has passed";
    Frames(1);
    EXPECT_FALSE(panel->ActiveSelf());

    // Without length a fade is over at once; kept on when asked to.
    fader->turnOffAfterFadeOut = false;
    fader->SetFader(0.0f, Color(1.0f, 0.0f, 0.0f, 0.0f));
    // The earlier fade-out left the panel inactive. This call switches it back on, without which
    // the next FadeOut would do nothing.
    fader->FadeIn();
    EXPECT_EQ(face->GetColor("_Color"), Color(1.0f, 1.0f, 1.0f, 1.0f));
    fader->FadeOut();
    EXPECT_EQ(face->GetColor("_Color"), Color(1.0f, 0.0f, 0.0f, 0.0f));
    Frames(2);
    EXPECT_TRUE(panel->ActiveSelf());
}

}  // namespace
