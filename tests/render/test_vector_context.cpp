// What a render's drawing functions and panel fonts take from the project and
// the installation: the font table, the project's language support and font
// scaling, whether the model carries the extended fonts, whether closed
// curves are filled.
#include "RenderFixture.h"

#include "render/uRenderContext.h"

namespace {

TEST_F(RenderTest, VectorSettingsComeFromTheProjectAndTheSystemSettings)
{
    openProject();
    TRenderContext plain = context();
    EXPECT_EQ(plain.Vector.Language, English);
    EXPECT_TRUE(plain.Vector.FontScaling) << "a project without a Language element keeps font scaling";
    EXPECT_FALSE(plain.Vector.EbFontModel);
    EXPECT_TRUE(plain.Vector.FillPolygon) << "the installation fills closed curves";
    EXPECT_EQ(QDir::cleanPath(plain.Vector.FontTable), QDir::cleanPath(install->bin() + "Fonts/Fonts.ini"));
    EXPECT_TRUE(QFileInfo::exists(plain.Vector.FontTable)) << "the installation's table";

    // A language element without FontScaling turns it off; the model is
    // listed (letter case aside) among the models with the extended fonts.
    openProject("  <Configuration>\r\n    <Language Support=\"French\" />\r\n  </Configuration>\r\n");
    systemIni().WriteSectionLines("ebFontModels", {"ZNT-7000", "panel-x"});
    systemIni().WriteString("Render", "FillPolygon", "2");
    TRenderContext set = context();
    EXPECT_EQ(set.Vector.Language, French);
    EXPECT_FALSE(set.Vector.FontScaling);
    EXPECT_TRUE(set.Vector.EbFontModel);
    EXPECT_TRUE(set.Vector.FillPolygon);

    systemIni().WriteSectionLines("ebFontModels", {"PANEL-X2"});
    systemIni().WriteString("Render", "FillPolygon", "0");
    EXPECT_FALSE(context().Vector.EbFontModel);
    EXPECT_FALSE(context().Vector.FillPolygon);
}

} // namespace
