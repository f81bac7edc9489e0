// CurvedPanelHandler: one hand's way into the curved interface panels. The handler that was last
// made dominant (the hand whose trigger went down last) is the one whose ray and trigger reach
// the panels: it makes its hand the dominant pointer of the panels' pointer module and feeds it;
// the other hand's handler passes nothing on.
#pragma once

#include "input/Hand.h"
#include "input/UIHandler.h"
#include "platform/scene/Ref.h"

namespace Velmora {

class CurvedPanelHandler final : public UIHandler {
public:
    Hand hand = Hand::Left;

    static CurvedPanelHandler* DominantHandler() { return dominantHandler.Get(); }
    bool IsDominant() const { return dominantHandler.Get() == this; }
    // The pointer id the module knows this hand by (0 left, 1 right).
    int PointerId() const { return hand == Hand::Left ? 0 : 1; }

    void SetDominance(bool isDominant) override;
    void Raycast(const Engine::Ray& ray) override;
    void ButtonState(bool state) override;
    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        v("hand", hand);
    }

private:
    static inline Engine::Ref<CurvedPanelHandler> dominantHandler;
};

}  // namespace Velmora
