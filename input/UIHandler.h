// UIHandler: how a hand feeds the interface panels (curved panels and their pointer module). A
// hand that can interact calls SetDominance(true) in the frame its trigger goes down, and every
// frame Raycast with its ray and ButtonState with its trigger; the handler decides which hand
// drives the panels.
#pragma once

#include "platform/math/Ray.h"
#include "platform/scene/Component.h"

namespace Velmora {

class UIHandler : public Engine::Component {
public:
    ~UIHandler() override = default;
    virtual void SetDominance(bool isDominant) = 0;
    virtual void Raycast(const Engine::Ray& ray) = 0;
    virtual void ButtonState(bool state) = 0;

protected:
    UIHandler() = default;
};

}  // namespace Velmora
