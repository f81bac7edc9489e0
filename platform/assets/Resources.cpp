/*
 * Fetches the current asset database for the load templates, logging the requested name when none
 * is open.
 */
#include "platform/assets/Resources.h"

namespace Engine {

AssetDatabase* Resources::Database(std::string_view name) {
    AssetDatabase* db = AssetDatabase::Current();
    if (!db) Log::Error("Resources: cannot load '{0}': no episode content is open", std::string(name));
    return db;
}

}  // namespace Engine
