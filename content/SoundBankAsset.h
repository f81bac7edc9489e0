// SoundBankAsset: a bank of the sound engine as an asset of a pack. `data` names the bank (empty:
// no bank). The asynchronous load is marked loaded when it starts and reports back through the
// sound engine's completion (delivered at the start of a later frame); success and failure are
// logged and both count as done. The synchronous form loads with the two decode flags.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "content/BaseAsset.h"

namespace Velmora::AssetManagement {

class SoundBankAsset : public BaseAsset {
public:
    std::string data;  // the bank's name in the sound engine
    bool decodeBank = false;
    bool saveDecodedBank = false;
    bool isLoaded = false;

    // The bank's name.
    std::string Name() const override { return data; }
    void Unload() override;
    void LoadAsync(std::function<void()> onFinish) override;
    // Synchronous: returns without calling onFinish when there is no bank or it is already loaded.
    void Load(std::function<void()> onFinish);
    // A new sound-bank asset with the same bank.
    std::unique_ptr<SoundBankAsset> Clone() const;

    template <class V>
    void Visit(V& v) {
        BaseAsset::Visit(v);
        v("data", data);
        v("decodeBank", decodeBank);
        v("saveDecodedBank", saveDecodedBank);
    }
};

}  // namespace Velmora::AssetManagement
