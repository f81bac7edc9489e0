/*
 * Keeps one static table that scenes fill and followers query. AddAttachments fills the table
 * before raising its event, so a subscriber that calls GetAttachment from its handler finds the
 * new names. Removal likewise erases before its event, and each operation passes names through
 * ToKey so that lookups match.
 */
#include "camera/GlobalAttachmentsManager.h"

#include "platform/base/Log.h"
#include "platform/base/Strings.h"

namespace Velmora {

std::string GlobalAttachmentsManager::ToKey(std::string_view sceneObject) { return Engine::ToLower(sceneObject); }

void GlobalAttachmentsManager::AddAttachments(const std::vector<AttachmentData>& attachments) {
    for (const AttachmentData& a : attachments) {
        std::string key = ToKey(a.sceneObject);
        // Records added before the duplicate stay: on an empty table, the names "a", "b", "A"
        // leave a and b registered and raise no event.
        if (objectsToAttachTo.contains(key)) {
            Engine::Log::Error("Global Attachments Dictionary already contains key {0}", key);
            return;
        }
        objectsToAttachTo.emplace(std::move(key), a.objectTransform);
    }
    OnFillAttachments.Raise();
}

void GlobalAttachmentsManager::RemoveAttachments(const std::vector<AttachmentData>& attachments) {
    for (const AttachmentData& a : attachments) {
        const std::string key = ToKey(a.sceneObject);
        // A name published by another record (this one was refused as a duplicate, or never
        // published) stays: withdrawing it would break the scene that owns it.
        auto it = objectsToAttachTo.find(key);
        // Two destroyed transforms both read as null and compare equal, so a dead entry can still
        // be withdrawn.
        if (it != objectsToAttachTo.end() && it->second.Get() == a.objectTransform.Get()) objectsToAttachTo.erase(it);
        else Engine::Log::Write(Engine::LogLevel::Error, "Global Attachments Dictionary does not contain key " + key);
    }
    OnCleanAttachments.Raise();
}

Engine::Transform* GlobalAttachmentsManager::GetAttachment(std::string_view sceneObject) {
    const std::string key = ToKey(sceneObject);
    auto it = objectsToAttachTo.find(key);
    if (it == objectsToAttachTo.end()) {
        Engine::Log::Write(Engine::LogLevel::Info, "Global Attachments Dictionary does not contain key " + key);
        return nullptr;
    }
    // Can be null for a published name once its transform has been destroyed.
    return it->second.Get();
}

void GlobalAttachmentsManager::Reset() {
    objectsToAttachTo.clear();
    OnFillAttachments.Clear();
    OnCleanAttachments.Clear();
}

}  // namespace Velmora
