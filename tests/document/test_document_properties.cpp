// The document-properties values: read from a document, applied back, and
// kept by the file.
#include "DocumentTestClasses.h"

#include "document/uDocumentProperties.h"
#include "document/uFlexScheme.h"

#include <QBuffer>

namespace {

TEST_F(PanelTest, DocumentPropertiesOfANewDocument)
{
    // A new document reports sizes 240 by 320 and a gap of 8, while the saved text holds the gap
    // as 8000. The version is shown as "1.50", while the saved text holds 150.
    const TDocumentProperties v = ReadDocumentProperties(panel);
    EXPECT_EQ(v.Title, "Document");
    EXPECT_TRUE(v.Comment.isEmpty());
    EXPECT_EQ(v.DocWidth, 240);
    EXPECT_EQ(v.DocHeight, 320);
    EXPECT_EQ(v.ConnectorsMinGap, 8);
    EXPECT_FALSE(v.SaveAsBinary);
    EXPECT_EQ(v.Version, "1.50");
}

TEST_F(PanelTest, AppliedDocumentPropertiesSurviveSaveAndLoad)
{
    TDocumentProperties v = ReadDocumentProperties(panel);
    v.Title = "Packaging";
    v.Comment = {"Line 3 screens", "rev B"};
    v.UserData = {"Customer=Acme", "Site=North"};
    v.DocWidth = 800;
    v.DocHeight = 480;
    v.ConnectorsMinGap = 12;
    // SaveAsBinary is turned on, so the reload below goes through the binary form and every other
    // value must survive it too.
    v.SaveAsBinary = true;
    ApplyDocumentProperties(panel, v);

    const QByteArray bytes = SaveBytes(panel);
    EXPECT_TRUE(bytes.startsWith("flexbinary\r\n"));
    TFlexPanel reloaded;
    LoadBytes(reloaded, bytes);

    const TDocumentProperties back = ReadDocumentProperties(reloaded);
    EXPECT_EQ(back.Title, v.Title);
    EXPECT_EQ(back.Comment, v.Comment);
    EXPECT_EQ(back.UserData, v.UserData);
    EXPECT_EQ(back.DocWidth, 800);
    EXPECT_EQ(back.DocHeight, 480);
    EXPECT_EQ(back.ConnectorsMinGap, 12);
    EXPECT_TRUE(back.SaveAsBinary);
    // The version is not among the applied values and stays "1.50".
    EXPECT_EQ(back.Version, "1.50");
}

TEST_F(PanelTest, ConnectorGapOfZeroBecomesTheSmallestGap)
{
    TDocumentProperties v = ReadDocumentProperties(panel);
    v.ConnectorsMinGap = 0;
    ApplyDocumentProperties(panel, v);
    // Applying a gap of 0 leaves the panel at 1, not 0.
    EXPECT_EQ(panel.ConnectorsMinGap(), 1);
}

}
