/*
 * Checks a loaded episode and reports one that has no scene descriptions; it only reports and
 * changes nothing in the episode.
 */
#include "content/catalogue/EpisodeData.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/base/Log.h"
#include "platform/reflect/Registry.h"

namespace Velmora {

void EpisodeData::OnLoaded() {
    if (!sceneRepresentations.empty()) return;
    // A key of ep1 is reported as ep1.asset.json; an asset without a key goes by its object name.
    const std::string file = GetKey().empty() ? GetName() : GetKey() + ".asset.json";
    const char* message = "the episode has no scene descriptions; there would be nothing to play";
    // Into the loading database's collector (so a content check lists it), else the log.
    Engine::AssetDatabase* database = Engine::AssetDatabase::Current();
    // The collector is null both without a current database and when that database has none
    // active, so either case ends in the log.
    if (Engine::ContentDiagnostics* collector = database ? database->ActiveCollector() : nullptr)
        collector->Error(file, "/sceneRepresentations", message);
    else Engine::Log::Error("{0}: /sceneRepresentations: {1}", file, message);
}

}  // namespace Velmora

VELMORA_ASSET(Velmora::EpisodeData);
