/*
 * Emits the C code for radio buttons, grouped by parent and "RadioGroup". Members collects a
 * button's group, and EmitsGroup lets only the first member write the container and every member's
 * structure, insertion and removal. DeclareWidget builds a temporary engine for each member, so U,
 * X and the images inside DeclareMember are that member's own. Each member's structure points to
 * the next one, and the last points to 0, forming a chain. DeclareFunction and DeclareHeader run
 * for every member and emit its own change handler.
 */
#include "render/uRenderEngineRadio.h"

#include "document/uFlexRadioButton.h"
#include "document/uFlexScheme.h"
#include "project/uFStrings.h"
#include "render/uRenderVector.h"

TFlexRadioButtonRenderEngine::TFlexRadioButtonRenderEngine(TFlexRadioButton* AButton, const TFrameRender& AFrame)
    : TWidgetRenderEngine(AButton, AFrame), FButton(AButton)
{
}

std::vector<TFlexRadioButton*> TFlexRadioButtonRenderEngine::Members() const
{
    std::vector<TFlexRadioButton*> members;
    for (TFlexRadioButton* radio : RadioButtonsOf(FButton->Parent()))
        if (radio->RadioGroup() == FButton->RadioGroup())
            members.push_back(radio);
    if (members.empty())  // a radio button outside any parent
        members.push_back(FButton);
    return members;
}

bool TFlexRadioButtonRenderEngine::EmitsGroup() const
{
    return Members().front() == FButton;
}

// A frame's name is unique among the frames; the groups of a document may
// share a name (without automatic numbering every group is named "Group"),
// so a group's container takes the group's unique name.
QString TFlexRadioButtonRenderEngine::ContainerName() const
{
    const TFlexControl* parent = FButton->Parent();
    QString parentName;
    if (parent)
        parentName = dynamic_cast<const TFlexCustomScheme*>(parent) ? parent->Name() : parent->UniqName();
    return QStringLiteral("radioGroup%1").arg(FButton->RadioGroup()) + parentName;
}

QString TFlexRadioButtonRenderEngine::HandlerName() const
{
    // The result is "hmi_" + hmi_OnURadioChange. The member structure and the header both use it.
    return QStringLiteral("hmi_") + Handler(QStringLiteral("RadioChange"));
}

void TFlexRadioButtonRenderEngine::DeclareMember(TFStrings& AText, const TFlexRadioButton* ANext, int ASelected,
                                                 int ACount) const
{
    const TWidgetImageList images = ImageList();
    // Each member points to its group's container and to the next member's structure. The last
    // member passes 0, which ends the chain.
    AText.Add(QStringLiteral("RadioButton(%s, &%s, %s, 0, "), U(), ContainerName(),
              ANext ? QStringLiteral("&") + ANext->UniqName() : QStringLiteral("0"));
    AText.Add(QStringLiteral("  HMI_DISPLAY_DRIVER_PTR, %d, %d, %d, %d, "), X(), Y(), W(), H());
    QString style = QStringLiteral("  (RB_STYLE_OUTLINE | RB_STYLE_TEXT | ");
    style += VisibleEnabled(QStringLiteral("RB_AOPT_VISIBLE | "), QStringLiteral("RB_AOPT_ENABLED | "));
    if (images.Present())
        style += images.Transparent ? QStringLiteral("RB_STYLE_IMG | RB_STYLE_TP | ") : QStringLiteral("RB_STYLE_IMG | ");
    if (FButton->Selected())
        style += QStringLiteral("RB_STYLE_SELECTED |");
    AText.Add(style + QStringLiteral("RB_STYLE_FILL), "));
    AText.Add(QStringLiteral("  %d, %s, %s, %s, "), FButton->CircleSize(), PanelColor(FButton->FillColor()),
              PanelColor(FButton->OutlineColor()), FontColor());
    AText.Add(QStringLiteral("  %s, \"%s\", "), FontName(), CaptionText());
    // ASelected and ACount are the same for every member of a group. Only the serial number and
    // Aux vary.
    AText.Add(QStringLiteral("  %s, %s, %d, %d, %d, %d);"), images.Name, HandlerName(), FButton->Aux(),
              FButton->SerialNumber(), ASelected, ACount);
}

void TFlexRadioButtonRenderEngine::DeclareWidget(TFStrings& AText)
{
    // Members other than the first emit nothing here, because the first member emits the
    // structures for all of them.
    if (!EmitsGroup())
        return;
    const std::vector<TFlexRadioButton*> members = Members();
    // The container has fixed geometry and a fixed caption. It names U, which is the first member
    // here, as the head of its chain.
    AText.Add(QStringLiteral("Container(%s, WIDGET_ROOT, 0, &%s, HMI_DISPLAY_DRIVER_PTR, "), ContainerName(), U());
    AText.Add(QStringLiteral("  10, 10, 150, 100, (CTR_STYLE_OUTLINE | CTR_STYLE_TEXT | CTR_STYLE_FILL),"));
    AText.Add(QStringLiteral("  0, 0, 0, &g_sFontCm18, \"Container\");"));
    // The position of the last selected member (0 when none is).
    int selected = 0;
    // When several members are selected, the last one wins. For example, members 0 and 2 both
    // selected give 2.
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i]->Selected())
            selected = int(i);
    for (size_t i = 0; i < members.size(); ++i) {
        const TFlexRadioButton* next = i + 1 < members.size() ? members[i + 1] : nullptr;
        // The temporary engine shares this frame, so DeclareMember works on that member's own
        // FButton.
        TFlexRadioButtonRenderEngine(members[i], FFrame).DeclareMember(AText, next, selected, int(members.size()));
    }
}

void TFlexRadioButtonRenderEngine::AddWidget(TFStrings& AText)
{
    if (!EmitsGroup())
        return;
    const QString container = ContainerName();
    // The container goes into the root first, and then each member goes into the container in
    // child order. RemoveWidget removes the container first and then each member.
    AText.Add(QStringLiteral("  WidgetAdd(WIDGET_ROOT, (tWidget *)&%s);"), container);
    for (const TFlexRadioButton* member : Members())
        AText.Add(QStringLiteral("  WidgetAdd((tWidget *)&%s, (tWidget *)&%s);"), container, member->UniqName());
}

void TFlexRadioButtonRenderEngine::RemoveWidget(TFStrings& AText)
{
    if (!EmitsGroup())
        return;
    AText.Add(QStringLiteral("  WidgetRemove((tWidget *)&%s);"), ContainerName());
    for (const TFlexRadioButton* member : Members())
        AText.Add(QStringLiteral("  WidgetRemove((tWidget *)&%s);"), member->UniqName());
}

void TFlexRadioButtonRenderEngine::DeclareFunction(TFStrings& AText)
{
    // In "SoftPLC" style the new value is written to the tag. The display function then sets the
    // group from the tag's value and repaints the group.
    ValueHandler(AText, Fmt(QStringLiteral("void %s(%s)"), HandlerName(), Proto()), QStringLiteral("OnRadioChange"),
                 QStringLiteral("pWidget, ucValue"), QStringLiteral("     VAR_WRITE_DEVICE(%s, ucValue);"),
                 {Fmt(QStringLiteral("RadioButtonGroupValueSet(&%s, PVAR_GET(pv));"), U()),
                  Fmt(QStringLiteral("WidgetPaint((tWidget *)&%s);"), U())});
}

void TFlexRadioButtonRenderEngine::DeclareHeader(TFStrings& AText)
{
    AText.Add(QStringLiteral("extern tRadioButton %s;"), U());
    AText.Add(QStringLiteral("extern void %s(%s);"), HandlerName(), Proto());
    AText.Add(QString());
}
