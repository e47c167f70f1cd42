// The inspector's control list: every control of the active frame, named by
// its group path, name and identifier, sorted under the frame and its
// layers; choosing one selects it alone.
#include "InspectorFixture.h"

#include "document/uFlexBox.h"
#include "document/uFlexGroup.h"
#include "document/uFlexText.h"
#include "ui/uInspectorControlList.h"

#include <QComboBox>
#include <QSignalSpy>

namespace {

QString uniq(const TFlexControl* c) { return c->UniqName(); }

TEST_F(InspectorTest, ControlListHoldsTheFrameTreeSortedUnderFrameAndLayers)
{
    TFlexControl* valve = create("TFlexBox");
    valve->setName("Valve");
    TFlexControl* pump = create("TFlexEllipse", 30000);
    pump->setName("pump");
    auto* line = TFlexControl::Create<TFlexGroup>(panel(), frame(), panel()->ActiveLayer());
    line->setName("Line");
    TFlexControl* outlet = TFlexControl::Create<TFlexBox>(panel(), line, panel()->ActiveLayer());
    outlet->setName("Outlet");
    TFlexControl* inlet = TFlexControl::Create<TFlexText>(panel(), line, panel()->ActiveLayer());
    inlet->setName("Inlet");
    select({});
    inspector->RefreshData();

    QStringList expected{uniq(frame())};
    for (int i = 0; i < panel()->Layers()->Count(); ++i)
        expected << uniq(panel()->Layers()->Control(i));
    const int structure = int(expected.size());
    expected << "Line." + uniq(inlet) << "Line." + uniq(outlet) << uniq(line) << uniq(pump) << uniq(valve);
    EXPECT_EQ(inspector->ControlListTexts(), expected);

    QComboBox* list = inspector->ControlList();
    ASSERT_EQ(list->count(), expected.size() + 1);
    EXPECT_EQ(list->itemData(structure, Qt::AccessibleDescriptionRole).toString(), "separator");
    EXPECT_EQ(list->currentText(), uniq(frame())) << "nothing selected: the frame is inspected";

    // Choosing an entry selects that control alone and inspects it.
    select({valve, outlet});
    EXPECT_EQ(list->currentIndex(), -1);
    emit list->activated(list->findText(uniq(pump)));
    EXPECT_EQ(panel()->SelectedControls(), std::vector<TFlexControl*>{pump});
    EXPECT_EQ(model()->Control(), pump);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !inspector->RefreshPending(); }));
    EXPECT_EQ(list->currentText(), uniq(pump));

    // A renamed control is listed under its new name; the rows stay as they
    // are (an open editor is not closed under the user).
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
    prop(valve, "Name")->setDisplayValue("Gate");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !inspector->RefreshPending(); }));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_TRUE(inspector->ControlListTexts().contains(uniq(valve)));
    EXPECT_FALSE(inspector->ControlListTexts().contains("Valve" + QString::number(valve->ID())));
}

TEST_F(InspectorTest, ControlListIconsFollowTheClass)
{
    const std::pair<const char*, TControlIconKind> cases[] = {
        {"TFlexBox", ciBox},         {"TFlexEllipse", ciEllipse}, {"TFlexText", ciText},
        {"TFlexPicture", ciPicture}, {"TFlexCurve", ciCurve},     {"TFlexConnector", ciConnector},
        {"TFlexTextPushButton", ciOther},
    };
    for (const auto& [cls, kind] : cases)
        EXPECT_EQ(ControlIconKind(create(cls)), kind) << cls;
    EXPECT_EQ(ControlIconKind(frame()), ciFrame);
    EXPECT_EQ(ControlIconKind(panel()->ActiveLayer()), ciLayer);
    EXPECT_EQ(ControlIconKind(TFlexControl::Create<TFlexGroup>(panel(), frame(), panel()->ActiveLayer())), ciGroup);
}

} // namespace
