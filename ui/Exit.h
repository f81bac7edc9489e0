// Exit: what happens when the chapter ends. From its first frame it listens to
// ApplicationEvents::OnChapterFinish: with goBackToMenuOnExit it raises GoToMenu (when somebody
// listens); otherwise it quits the application and stops listening. exitPlaymodeOnEditor has no
// effect outside the authoring tool.
#pragma once

#include "platform/base/Subscription.h"
#include "platform/scene/Component.h"

namespace Velmora {

class Exit final : public Engine::Component {
public:
    bool goBackToMenuOnExit = true;
    bool exitPlaymodeOnEditor = true;

    void Start() override;
    void OnDestroy() override { chapterFinish_.Reset(); }

    template <class V>
    void Visit(V& v) {
        v("goBackToMenuOnExit", goBackToMenuOnExit);
        v("exitPlaymodeOnEditor", exitPlaymodeOnEditor);
    }

private:
    void OnChapterFinish();

    Engine::Subscription chapterFinish_;
};

}  // namespace Velmora
