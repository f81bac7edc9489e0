// Physics: ray casts and overlap queries against the colliders of the current world (see
// PhysicsScene for the exact promises; these forward to World::CurrentOrNull()'s scene and find
// nothing when there is none). Distances are in world units; the default reaches without limit
// and takes every layer. A ray with a (near) zero direction hits nothing. RaycastAll sorts its hits
// by distance, nearest first. Whether queries report triggers by default is a global setting,
// true unless changed.
#pragma once

#include <vector>

#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/QueryTriggerInteraction.h"
#include "platform/physics/RaycastHit.h"

namespace Engine {

class Physics {
public:
    static constexpr float INFINITE_DISTANCE = PhysicsScene::INFINITE_DISTANCE;
    using QTI = QueryTriggerInteraction;

    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Whether anything is hit; the nearest hit in hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                        LayerMask layerMask = LayerMask::Everything(), QTI queryTriggers = QTI::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = INFINITE_DISTANCE,
                        LayerMask layerMask = LayerMask::Everything(), QTI queryTriggers = QTI::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = INFINITE_DISTANCE, LayerMask layerMask = LayerMask::Everything(),
                        QTI queryTriggers = QTI::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = INFINITE_DISTANCE,
                        LayerMask layerMask = LayerMask::Everything(), QTI queryTriggers = QTI::UseGlobal);

    // Every hit, nearest first (equal distances in collider creation order).
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = INFINITE_DISTANCE,
                                              LayerMask layerMask = LayerMask::Everything(),
                                              QTI queryTriggers = QTI::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = INFINITE_DISTANCE,
                                              LayerMask layerMask = LayerMask::Everything(),
                                              QTI queryTriggers = QTI::UseGlobal);
    // The same into a caller's vector (cleared first, its capacity reused); returns the count.
    static size_t RaycastAll(const Ray& ray, std::vector<RaycastHit>& results, float maxDistance = INFINITE_DISTANCE,
                             LayerMask layerMask = LayerMask::Everything(), QTI queryTriggers = QTI::UseGlobal);

    // Colliders whose shape touches the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius,
                                                LayerMask layerMask = LayerMask::Everything(),
                                                QTI queryTriggers = QTI::UseGlobal);
    static size_t OverlapSphere(const Vector3& position, float radius, std::vector<Collider*>& results,
                                LayerMask layerMask = LayerMask::Everything(), QTI queryTriggers = QTI::UseGlobal);
};

}  // namespace Engine
