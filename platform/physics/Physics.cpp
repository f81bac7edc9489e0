/*
 * Forwards static queries to the current world's scene, which is looked up again on each call, so
 * a change of world takes effect at once. The overloads funnel down: those given an origin and
 * direction build a Ray, and those without an output argument supply a local one, until a form
 * that finds the scene is reached. With no scene, the answer is false or an empty result.
 */
#include "platform/physics/Physics.h"

#include "platform/scene/World.h"

namespace Engine {

namespace {

// Consulted only for queries that pass UseGlobal; one value serves every world.
bool gQueriesHitTriggers = true;

// Null also for a world without registered colliders: the first to register creates the scene, and
// it is released after the last one leaves.
const PhysicsScene* CurrentScene() { return PhysicsScene::Find(World::CurrentOrNull()); }

}  // namespace

bool Physics::QueriesHitTriggers() { return gQueriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { gQueriesHitTriggers = hit; }

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask, QTI queryTriggers) {
    const PhysicsScene* scene = CurrentScene();
    // Without a scene, hit keeps whatever the caller had in it.
    return scene && scene->Raycast(ray, hit, maxDistance, layerMask, queryTriggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask layerMask, QTI queryTriggers) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask, queryTriggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QTI queryTriggers) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, queryTriggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      QTI queryTriggers) {
    RaycastHit hit;
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, queryTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask layerMask, QTI queryTriggers) {
    std::vector<RaycastHit> hits;
    RaycastAll(ray, hits, maxDistance, layerMask, queryTriggers);
    return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            LayerMask layerMask, QTI queryTriggers) {
    return RaycastAll(Ray(origin, direction), maxDistance, layerMask, queryTriggers);
}

size_t Physics::RaycastAll(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance, LayerMask layerMask,
                           QTI queryTriggers) {
    // Must come before the lookup: with no scene, the scene's own clear never runs and hits from
    // an earlier call would remain.
    results.clear();
    const PhysicsScene* scene = CurrentScene();
    return scene ? scene->RaycastAll(ray, results, maxDistance, layerMask, queryTriggers) : 0;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, LayerMask layerMask,
                                              QTI queryTriggers) {
    std::vector<Collider*> found;
    OverlapSphere(position, radius, found, layerMask, queryTriggers);
    return found;
}

size_t Physics::OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& results,
                              LayerMask layerMask, QTI queryTriggers) {
    // Cleared here too, or a call without a scene would return 0 yet leave old collider pointers
    // behind.
    results.clear();
    const PhysicsScene* scene = CurrentScene();
    return scene ? scene->OverlapSphere(position, radius, results, layerMask, queryTriggers) : 0;
}

}  // namespace Engine
