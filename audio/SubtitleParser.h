// SubtitleParser: reads one subtitle file and answers, for a moment of the story, the text to show.
// The parsed state lives in the parser, which is a configuration asset shared by reference: a
// parser serves one file at a time, and a Parse replaces whatever it held.
#pragma once

#include <string>

#include "platform/assets/Asset.h"
#include "platform/assets/TextAsset.h"

namespace Velmora {

class SubtitleParser : public Engine::Asset {
public:
    ~SubtitleParser() override = default;

    // Reads the file (null: there is none) and replaces what the parser held.
    virtual void Parse(const Engine::TextAsset* file) = 0;
    // The text to show at a time of the master timeline (seconds); the empty text when none.
    virtual const std::string& GetText(double time) = 0;

protected:
    SubtitleParser() = default;
};

}  // namespace Velmora
