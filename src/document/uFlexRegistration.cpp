/*
 * Registers every control class a frame document can hold under its class-name string, in four
 * groups: structure, drawing shapes, touch widgets and library items. The groups sit in an
 * anonymous namespace and are reached only through RegisterFlexControls, which runs them inside
 * the initializer of a function-local static. The language runs that initializer once, concurrent
 * first callers wait for it, and later callers skip it.
 */
#include "document/uFlexRegistration.h"

#include "document/uFlexBitButton.h"
#include "document/uFlexBox.h"
#include "document/uFlexCheckBoxWidget.h"
#include "document/uFlexConnector.h"
#include "document/uFlexControl.h"
#include "document/uFlexCurve.h"
#include "document/uFlexDoor.h"
#include "document/uFlexEllipse.h"
#include "document/uFlexGroup.h"
#include "document/uFlexHotSpotWidget.h"
#include "document/uFlexLabelWidget.h"
#include "document/uFlexLayer.h"
#include "document/uFlexLibItem.h"
#include "document/uFlexObjectList.h"
#include "document/uFlexPaintBox.h"
#include "document/uFlexPicture.h"
#include "document/uFlexRadioButton.h"
#include "document/uFlexScheme.h"
#include "document/uFlexSliderWidget.h"
#include "document/uFlexText.h"
#include "document/uFlexTextPushButton.h"
#include "document/uFlexTimer.h"

namespace {

// Layers, frames, the control base classes, groups and clones; each name string matches the
// template argument it is paired with.
void registerStructure()
{
    RegisterFlexControl<TFlexLayer>(QStringLiteral("TFlexLayer"));
    RegisterFlexControl<TFlexScheme>(QStringLiteral("TFlexScheme"));
    RegisterFlexControl<TFlexControl>(QStringLiteral("TFlexControl"));
    RegisterFlexControl<TFlexServiceControl>(QStringLiteral("TFlexServiceControl"));
    RegisterFlexControl<TFlexGroup>(QStringLiteral("TFlexGroup"));
    RegisterFlexControl<TFlexClone>(QStringLiteral("TFlexClone"));
}

// Drawing shapes, among them pictures, texts, curves and connectors.
void registerShapes()
{
    RegisterFlexControl<TFlexBox>(QStringLiteral("TFlexBox"));
    RegisterFlexControl<TFlexEllipse>(QStringLiteral("TFlexEllipse"));
    RegisterFlexControl<TFlexCircle>(QStringLiteral("TFlexCircle"));
    RegisterFlexControl<TFlexArc>(QStringLiteral("TFlexArc"));
    RegisterFlexControl<TFlexPicture>(QStringLiteral("TFlexPicture"));
    RegisterFlexControl<TFlexText>(QStringLiteral("TFlexText"));
    RegisterFlexControl<TFlexCurve>(QStringLiteral("TFlexCurve"));
    RegisterFlexControl<TFlexConnector>(QStringLiteral("TFlexConnector"));
    RegisterFlexControl<TFlexDoor>(QStringLiteral("TFlexDoor"));
}

// Touch widgets, radio buttons and timers among them.
void registerWidgets()
{
    RegisterFlexControl<TFlexTextPushButton>(QStringLiteral("TFlexTextPushButton"));
    RegisterFlexControl<TFlexBitButton>(QStringLiteral("TFlexBitButton"));
    RegisterFlexControl<TFlexSliderWidget>(QStringLiteral("TFlexSliderWidget"));
    RegisterFlexControl<TFlexHotSpotWidget>(QStringLiteral("TFlexHotSpotWidget"));
    RegisterFlexControl<TFlexCheckBoxWidget>(QStringLiteral("TFlexCheckBoxWidget"));
    RegisterFlexControl<TFlexRadioButton>(QStringLiteral("TFlexRadioButton"));
    RegisterFlexControl<TFlexLabelWidget>(QStringLiteral("TFlexLabelWidget"));
    RegisterFlexControl<TFlexTimer>(QStringLiteral("TFlexTimer"));
    RegisterFlexControl<TFlexPaintBox>(QStringLiteral("TFlexPaintBox"));
    RegisterFlexControl<TFlexObjectList>(QStringLiteral("TFlexObjectList"));
}

// Library items, the one class of the last group.
void registerLibraryItems()
{
    RegisterFlexControl<TFlexLibItem>(QStringLiteral("TFlexLibItem"));
}

} // namespace

void RegisterFlexControls()
{
    // The comma operator runs the four groups left to right, and the trailing true gives the
    // static its value; the cast below only silences the unused-variable warning.
    static const bool registered = (registerStructure(), registerShapes(), registerWidgets(), registerLibraryItems(), true);
    (void)registered;
}
