/*
 * Pins the numeric values and spellings of the headset model and foveation level enumerations, and
 * the model the runtime reports before one is chosen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/headset/FoveationLevel.h"
#include "platform/headset/HeadsetModel.h"
#include "platform/headset/HeadsetRuntime.h"

using namespace Engine;

TEST(HeadsetModelTest, ValuesAndNamesAsTheEnumerationSpellsThem) {
    struct Case {
        HeadsetModel model;
        int value;
        const char* name;
    };
    const std::vector<Case> cases = {
        {HeadsetModel::Unknown, 0, "Unknown"},
        {HeadsetModel::Quest, 8, "Quest"},
        {HeadsetModel::Quest2, 9, "Quest2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int>(c.model), c.value);
        EXPECT_STREQ(ToString(c.model), c.name);
        EXPECT_EQ(ParseHeadsetModel(c.name), c.model);
    }
    // A number without a name reads as "Unknown", the same text as value 0, so that text does not
    // tell the two apart.
    EXPECT_STREQ(ToString(static_cast<HeadsetModel>(42)), "Unknown");
    EXPECT_EQ(ParseHeadsetModel("quest"), std::nullopt) << "names are exact";
    // Text that matches no name gives an empty result, not HeadsetModel::Unknown.
    EXPECT_EQ(ParseHeadsetModel(""), std::nullopt);
}

TEST(HeadsetRuntimeTest, ReportsQuest2UntilTheRunChoosesAModel) {
    EXPECT_EQ(HeadsetRuntime::GetModel(), HeadsetModel::Quest2);
    HeadsetRuntime::SetModel(HeadsetModel::Quest);
    EXPECT_EQ(HeadsetRuntime::GetModel(), HeadsetModel::Quest);
    // The model is static and outlives this test, so it is put back for later tests in the
    // process. The checks above are EXPECT, which lets a failing run still reach this line.
    HeadsetRuntime::SetModel(HeadsetRuntime::DEFAULT_MODEL);
}

TEST(FoveationLevelTest, ValuesAndNames) {
    const std::vector<std::pair<FoveationLevel, const char*>> cases = {{FoveationLevel::Off, "Off"},
                                                                       {FoveationLevel::Low, "Low"},
                                                                       {FoveationLevel::Medium, "Medium"},
                                                                       {FoveationLevel::High, "High"},
                                                                       {FoveationLevel::HighTop, "HighTop"}};
    // The position in the list is the expected value, from Off at 0 to HighTop at 4, so the order
    // of the entries matters.
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(static_cast<size_t>(cases[i].first), i);
        EXPECT_STREQ(ToString(cases[i].first), cases[i].second);
    }
}
