/*
 * Checks that property blocks are shared per renderer id, and that the vector helpers pick and
 * place components correctly.
 */
#include <gtest/gtest.h>

#include "core/MaterialPropertyBlockDictionary.h"
#include "core/VectorExtentions.h"
#include "platform/render/Shader.h"

namespace Velmora {
namespace {

TEST(MaterialPropertyBlockDictionary, OneBlockPerRendererSharedByEveryWriterUntilReset) {
    // The dictionary is static, so entries from earlier code in the same process would upset the
    // count below.
    MaterialPropertyBlockDictionary::Reset();
    const int color = Engine::Shader::PropertyToID("_Color");
    const int value = Engine::Shader::PropertyToID("_Value");

    Engine::MaterialPropertyBlock& first = MaterialPropertyBlockDictionary::GetProp(7);
    first.SetColor(color, Engine::Color(1, 0, 0, 1));
    Engine::MaterialPropertyBlock& second = MaterialPropertyBlockDictionary::GetProp(7);
    second.SetFloat(value, 5.0f);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.GetFloat(value), 5.0f);
    EXPECT_EQ(second.GetColor(color), Engine::Color(1, 0, 0, 1));

    // Asking for an unknown id creates an empty block, which is why the count becomes 2.
    EXPECT_NE(&MaterialPropertyBlockDictionary::GetProp(8), &first);
    EXPECT_TRUE(MaterialPropertyBlockDictionary::GetProp(8).IsEmpty());
    EXPECT_EQ(MaterialPropertyBlockDictionary::Count(), 2u);

    MaterialPropertyBlockDictionary::Reset();
    // Contains is asked first, because GetProp would create the entry again.
    EXPECT_FALSE(MaterialPropertyBlockDictionary::Contains(7));
    EXPECT_TRUE(MaterialPropertyBlockDictionary::GetProp(7).IsEmpty());
}

// XZ drops y, while XOZ keeps three components with y set to 0.
TEST(VectorExtentions, Reshapes) {
    const Engine::Vector3 v(1, 2, 3);
    EXPECT_EQ(VectorExtentions::XZ(v), Engine::Vector2(1, 3));
    EXPECT_EQ(VectorExtentions::XOZ(v), Engine::Vector3(1, 0, 3));
    EXPECT_EQ(VectorExtentions::XYZw(v, 4), Engine::Vector4(1, 2, 3, 4));
}

}  // namespace
}  // namespace Velmora
