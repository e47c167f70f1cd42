/*
 * Builds the tool tree from a fixed table of pages. Each page is a top-level node, and each tool
 * is a child whose UserRole data holds the control class it creates. The first child of every page
 * is the Arrow tool, whose class is empty. Any change of the current item reports currentClass
 * through OnToolChange, including the changes made by showPage and selectArrow.
 */
#include "ui/uToolbox.h"

namespace {

struct TTool {
    const char* Caption;
    const char* Class;
};

struct TPage {
    const char* Caption;
    std::initializer_list<TTool> Tools;
};

// The page order gives the indexes of showPage (0 drawing, 1 widget, 2 system). selectArrow
// depends on Arrow being the first tool of every page.
const TPage Pages[] = {
    {"Drawing (Ctrl+1)",
     {{"Arrow", ""},
      {"Rectangle", "TFlexBox"},
      {"Ellipse", "TFlexEllipse"},
      {"Text", "TFlexText"},
      {"Picture", "TFlexPicture"},
      {"Line", "TFlexCurve"}}},
    {"Widget (Ctrl+2)",
     {{"Arrow", ""},
      {"TextPushButton", "TFlexTextPushButton"},
      {"Slider", "TFlexSliderWidget"},
      {"BitButton", "TFlexBitButton"},
      {"HotSpot", "TFlexHotSpotWidget"},
      {"CheckBox", "TFlexCheckBoxWidget"},
      {"Label", "TFlexLabelWidget"},
      {"RadioButton", "TFlexRadioButton"}}},
    {"System (Ctrl+3)", {{"Arrow", ""}, {"Timer", "TFlexTimer"}, {"PaintBox", "TFlexPaintBox"}, {"ObjectList", "TFlexObjectList"}}},
};

} // namespace

TToolbox::TToolbox(QWidget* AParent) : QTreeWidget(AParent)
{
    setObjectName(QStringLiteral("toolbox"));
    setAccessibleName(QStringLiteral("Toolbox"));
    setHeaderHidden(true);
    setRootIsDecorated(true);
    for (const TPage& page : Pages) {
        auto* node = new QTreeWidgetItem(this, {QLatin1String(page.Caption)});
        // A page node carries no UserRole data, so if it ever became current, currentClass would
        // return empty.
        node->setFlags(Qt::ItemIsEnabled);
        for (const TTool& tool : page.Tools) {
            auto* item = new QTreeWidgetItem(node, {QLatin1String(tool.Caption)});
            item->setData(0, Qt::UserRole, QLatin1String(tool.Class));
        }
    }
    showPage(0);
    // The connection is made after showPage(0), so the first Arrow selection is not reported.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] {
        if (OnToolChange)
            OnToolChange(currentClass());
    });
}

void TToolbox::showPage(int APage)
{
    // An index out of range collapses every page and leaves the current item unchanged.
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setExpanded(i == APage);
    if (APage >= 0 && APage < topLevelItemCount())
        setCurrentItem(topLevelItem(APage)->child(0));
}

QString TToolbox::currentClass() const { return currentItem() ? currentItem()->data(0, Qt::UserRole).toString() : QString(); }

void TToolbox::selectArrow()
{
    // Only the first expanded page is used; if no page is open, the current tool stays.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isExpanded()) {
            setCurrentItem(topLevelItem(i)->child(0));
            return;
        }
}

// The search runs over all pages, and the first caption that matches wins. "Arrow" is on every
// page and always gives an empty class, as does an unknown caption; "Rectangle" gives "TFlexBox".
QString TToolbox::ClassOfTool(const QString& ACaption)
{
    for (const TPage& page : Pages)
        for (const TTool& tool : page.Tools)
            if (ACaption == QLatin1String(tool.Caption))
                return QLatin1String(tool.Class);
    return QString();
}
