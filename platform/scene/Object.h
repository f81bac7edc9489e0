// Engine::Object: the base of everything the world owns or the content refers to. Each object has a
// 32-bit instance id, unique for the run, and a name. Weak references (Ref<T>) go through the
// object's anchor, which is cleared when the object is really destroyed (at the end of the frame
// in which Destroy was asked), so every Ref then reads null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

class Object;

namespace detail {
// Shared between an object and the references to it; single-threaded (main thread only).
struct Anchor {
    Object* target = nullptr;
    uint32_t refs = 0;
};
inline void Retain(Anchor* a) {
    if (a) ++a->refs;
}
inline void Release(Anchor* a) {
    if (a && --a->refs == 0) delete a;
}
}  // namespace detail

class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int32_t GetInstanceID() const { return instanceId_; }
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // True once Destroy was asked (the object still reads as alive until the frame ends).
    bool IsDestroyRequested() const { return destroyRequested_; }

    detail::Anchor* GetAnchor() const { return anchor_; }

protected:
    // Clears the anchor so that all references read null from now on.
    void Detach();

private:
    friend class World;
    detail::Anchor* anchor_;
    std::string name_;
    int32_t instanceId_;
    bool destroyRequested_ = false;
};

}  // namespace Engine
