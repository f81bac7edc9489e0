// Resources: the built-in resources of an episode, by name, from its resources/ folder
// ("SettingsHolder" is resources/SettingsHolder.asset.json, "Textures/Noise" may be
// resources/Textures/Noise.asset.json, a template resources/NAME.template.json). They come from the
// current asset database, so they are loaded once and shared like every asset.
//   Load<T>: T an asset type (or Template) gives the asset; T GameObject gives a template's
//   prototype root, T a component type (or an interface) that component on the prototype root
//   (for copying with Instantiate). Null, with an error logged, when missing or of another kind.
//   LoadRecord<T>: a plain record file, shared.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/assets/Asset.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Template.h"
#include "platform/base/Log.h"
#include "platform/reflect/ObjectReference.h"

namespace Engine {

class Resources {
public:
    static constexpr const char* FOLDER = "resources/";

    template <class T>
    static T* Load(std::string_view name) {
        AssetDatabase* db = Database(name);
        if (!db) return nullptr;
        const std::string key = FOLDER + std::string(name);
        if constexpr (std::is_base_of_v<Asset, T>) {
            return db->Load<T>(key);
        } else {
            Template* t = db->LoadTemplate(key);
            GameObject* root = t ? t->Prototype() : nullptr;
            if (!root) return nullptr;
            std::string error;
            T* found = detail::PickOn<T>(root, nullptr, error);
            if (!found) Log::Error("Resources: '{0}': {1}", std::string(name), error);
            return found;
        }
    }

    template <class T>
    static std::shared_ptr<T> LoadRecord(std::string_view name) {
        AssetDatabase* db = Database(name);
        return db ? db->LoadRecord<T>(FOLDER + std::string(name)) : nullptr;
    }

private:
    static AssetDatabase* Database(std::string_view name);
};

}  // namespace Engine
