// ILoadingOverlay: what scene start-up needs of the loading overlay that hides streaming — a way to
// switch it off. The overlay component implements it and names itself the instance at creation
// (the last one created wins) and clears that when it goes; scene start-up only asks, and treats a
// missing instance as "no overlay".
#pragma once

namespace Velmora {

class ILoadingOverlay {
public:
    virtual ~ILoadingOverlay() = default;

    // Switches the overlay's layers off.
    virtual void Hide() = 0;

    // The overlay of the run, or null while there is none.
    static ILoadingOverlay* Instance() { return instance; }
    static void SetInstance(ILoadingOverlay* overlay) { instance = overlay; }
    // Clears only when the overlay given is still the instance.
    static void ClearInstance(const ILoadingOverlay* overlay) {
        if (instance == overlay) instance = nullptr;
    }

private:
    static inline ILoadingOverlay* instance = nullptr;
};

}  // namespace Velmora
