// A curved menu panel as the menus build it, for tests and benchmarks: a world-space canvas 2.4 m
// wide (1 mm a unit) bent on a 2 m radius, 2 m in front of the viewer at eye height, holding a
// scroll view whose row lays out `count` buttons (image, label, hover sizer), with the panels'
// pointer module beside it.
#pragma once

#include <string>
#include <vector>

#include "platform/panels/Canvas.h"
#include "platform/panels/CurvedPanel.h"
#include "platform/panels/HorizontalLayoutGroup.h"
#include "platform/panels/Image.h"
#include "platform/panels/PointerInputModule.h"
#include "platform/panels/RectTransform.h"
#include "platform/panels/ScrollRect.h"
#include "platform/panels/Text.h"
#include "platform/scene/World.h"
#include "ui/CustomGUIButton.h"
#include "ui/ScrollRectContetSizer.h"

namespace UiTesting {

struct CurvedMenu {
    Engine::PointerInputModule* module = nullptr;
    Engine::Canvas* canvas = nullptr;
    Engine::ScrollRect* scroll = nullptr;
    Engine::HorizontalLayoutGroup* row = nullptr;
    std::vector<Velmora::CustomGUIButton*> buttons;

    explicit CurvedMenu(Engine::World& world, int count, const Engine::Vector3& position = {0.0f, 1.2f, 2.0f}) {
        module = world.CreateGameObject("PanelPointer")->AddComponent<Engine::PointerInputModule>();
        Engine::GameObject* panel = world.CreateGameObject("Menu");
        auto* panelRect = panel->AddComponent<Engine::RectTransform>();
        panelRect->SetSizeDelta({2400, 400});
        // A root rectangle places its object from its anchored position: take the position from the transform.
        panel->GetTransform()->SetPosition(position);
        panel->GetTransform()->SetLocalScale({0.001f, 0.001f, 0.001f});
        panelRect->TakePositionFromTransform();
        canvas = panel->AddComponent<Engine::Canvas>();
        canvas->renderMode = Engine::RenderMode::WorldSpace;
        panel->AddComponent<Engine::CurvedPanel>()->radius = 2000.0f;

        Engine::GameObject* view = Make(world, "ScrollView", panel, {2400, 400});
        scroll = view->AddComponent<Engine::ScrollRect>();
        Engine::GameObject* content = Make(world, "Content", view, {count * 200.0f + (count - 1) * 20.0f, 300});
        row = content->AddComponent<Engine::HorizontalLayoutGroup>();
        row->spacing = 20.0f;
        scroll->content = content->GetComponent<Engine::RectTransform>();
        for (int i = 0; i < count; ++i) {
            Engine::GameObject* b = Make(world, "Button_" + std::to_string(i), content, {200, 300});
            b->SetActive(false);
            auto* image = b->AddComponent<Engine::Image>();
            Engine::GameObject* labelObject = Make(world, "Label", b, {180, 40});
            auto* label = labelObject->AddComponent<Engine::Text>();
            label->raycastTarget = false;
            auto* button = b->AddComponent<Velmora::CustomGUIButton>();
            button->imageUIs = {image};
            button->textUI = label;
            b->AddComponent<Velmora::ScrollRectContetSizer>();
            b->SetActive(true);
            buttons.push_back(button);
        }
        row->SetLayoutHorizontal();
        scroll->SetNormalizedPosition({0, 0});
    }

    static Engine::GameObject* Make(Engine::World& world, const std::string& name, Engine::GameObject* parent,
                                    Engine::Vector2 size) {
        Engine::GameObject* o = world.CreateGameObject(name, nullptr, parent->GetTransform());
        o->AddComponent<Engine::RectTransform>()->SetSizeDelta(size);
        return o;
    }
};

}  // namespace UiTesting
