/*
 * Chooses at the chapter's end between returning to the menu and quitting. The menu path returns
 * before the reset, so the subscription stays alive for later chapter ends.
 */
#include "ui/Exit.h"

#include "core/ApplicationEvents.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/World.h"

namespace Velmora {

void Exit::Start() {
    chapterFinish_ = Engine::Subscription(ApplicationEvents::OnChapterFinish, this, &Exit::OnChapterFinish);
}

void Exit::OnChapterFinish() {
    if (goBackToMenuOnExit) {
        if (!ApplicationEvents::GoToMenu.Empty()) ApplicationEvents::GoToMenu.Raise();
        return;
    }
    if (Engine::World* world = Engine::World::CurrentOrNull()) world->Quit();
    chapterFinish_.Reset();
}

}  // namespace Velmora

VELMORA_COMPONENT(Velmora::Exit);
