/*
 * Checks the text helpers for case-blind comparison, lower-casing and splitting. Case folding
 * covers A to Z alone and leaves other bytes as they are, so results do not depend on a locale.
 */
#include "platform/base/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

TEST(Strings, LowerCaseChangesAsciiLettersOnly) {
    EXPECT_EQ(ToLower("Story_010_TownSchool"), "story_010_townschool");
    EXPECT_EQ(ToLower("AZaz@[`{09_-"), "azaz@[`{09_-") << "the neighbours of the letter ranges stay";
    // Bytes above 127 (UTF-8 letters) are never touched, whatever the locale.
    EXPECT_EQ(ToLower("\xC3\x84Xy"), "\xC3\x84xy");
    EXPECT_EQ(ToLower(""), "");
}

TEST(Strings, CaseBlindEqualityAndOrder) {
    struct Case {
        const char* a;
        const char* b;
        int order;  // sign of CompareIgnoringCase(a, b)
    };
    // The '[' row shows that letters compare as lower case: '[' is 0x5B, below 'a' at 0x61 but
    // above 'A' at 0x41. The last row needs bytes compared as unsigned, since 0xC3 would be
    // negative as a signed char and sort before 'x'.
    for (const Case& c : std::vector<Case>{{"Audio_Track", "audio_track", 0},
                                           {"AUDIO_TRACK", "Audio_Track", 0},
                                           {"", "", 0},
                                           {"Audio", "Audio_Track", -1},
                                           {"Audio_Track", "Audio", 1},
                                           {"apple", "Banana", -1},
                                           {"Banana", "apple", 1},
                                           {"[", "a", -1},  // '[' sits between 'Z' and 'a'
                                           {"\xC3\x84", "\xC3\xA4", -1},
                                           {"x", "\xC3\x84", -1}}) {
        EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.order == 0) << c.a << " / " << c.b;
        const int order = CompareIgnoringCase(c.a, c.b);
        // Reduces the result to -1, 0 or 1, as its sign is what counts.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " / " << c.b;
    }
    // Also requires the function to work at compile time.
    static_assert(EqualsIgnoringCase("MenuScene", "menuscene"));
}

TEST(Strings, SplitKeepsEmptyParts) {
    EXPECT_EQ(Split("Story_010_TownSchool", '_'), (std::vector<std::string>{"Story", "010", "TownSchool"}));
    EXPECT_EQ(Split("a__b_", '_'), (std::vector<std::string>{"a", "", "b", ""}));
    // There is one part more than there are separators, so empty text gives one empty part.
    EXPECT_EQ(Split("", '_'), (std::vector<std::string>{""}));
    EXPECT_EQ(Split("plain", '_'), (std::vector<std::string>{"plain"}));
}
