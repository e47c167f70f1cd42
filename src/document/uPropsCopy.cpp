/*
 * Copies one property's value onto another control's property, choosing the route by the
 * properties' kind. Fonts and pictures go whole through Assign; string lists and strings are
 * written only when their text differs ignoring case; every other kind goes through its display
 * value. Each helper template answers whether it handled the pair, so the first matching kind in
 * CopyPropValue decides and later kinds are not tried. Done carries out whether Target was
 * actually written.
 */
#include "document/uPropsCopy.h"

#include "document/uFlexComplexProps.h"
#include "document/uFlexControl.h"

namespace {

bool differs(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) != 0; }

// Compound values of one kind are copied whole, through the text format.
template <class TKind>
bool assignWhole(TCustomProp* Source, TCustomProp* Target, bool& Done)
{
    // Both sides must be of the kind; otherwise the next kind in CopyPropValue's chain is tried.
    if (!dynamic_cast<TKind*>(Source) || !dynamic_cast<TKind*>(Target))
        return false;
    Target->Assign(Source);
    Done = true;
    return true;
}

// Kinds whose text is compared ignoring case before the value is copied.
template <class TKind>
bool copyIfDiffers(TCustomProp* Source, TCustomProp* Target, bool& Done, QString (TKind::*Text)() const,
                   void (*Copy)(TKind* From, TKind* To))
{
    auto* from = dynamic_cast<TKind*>(Source);
    auto* to = dynamic_cast<TKind*>(Target);
    if (!from || !to)
        return false;
    // Equal text ignoring case ("Abc" against "ABC") still counts as handled, but nothing is
    // written and false results.
    Done = differs((from->*Text)(), (to->*Text)());
    if (Done)
        Copy(from, to);
    return true;
}

void copyLines(TStrListProp* From, TStrListProp* To) { To->setItems(From->Items()); }
void copyString(TStrProp* From, TStrProp* To) { To->setValue(From->Value()); }

} // namespace

bool CopyPropValue(TCustomProp* Source, TCustomProp* Target)
{
    // A missing side, a property copied onto itself or a read-only target is never written.
    if (!Source || !Target || Source == Target || Target->IsReadOnly())
        return false;
    bool done = false;
    if (assignWhole<TFontProp>(Source, Target, done) || assignWhole<TPictureProp>(Source, Target, done)
        || copyIfDiffers<TStrListProp>(Source, Target, done, &TStrListProp::Text, copyLines)
        || copyIfDiffers<TStrProp>(Source, Target, done, &TStrProp::Value, copyString))
        return done;
    // Reached only when no kind above matched both sides. Display texts equal ignoring case are
    // left alone.
    const QString text = Source->DisplayValue();
    if (!differs(text, Target->DisplayValue()))
        return false;
    Target->setDisplayValue(text);
    return true;
}

int CopyPropToControls(TCustomProp* Source, const std::vector<TFlexControl*>& Controls)
{
    int copied = 0;
    for (TFlexControl* control : Controls) {
        // The control whose property set owns Source is the source's own control. A null from
        // ByName is turned into false by CopyPropValue, so it adds nothing.
        if (!control || control->Props() == Source->Owner())
            continue;
        copied += CopyPropValue(Source, control->Props()->ByName(Source->Name())) ? 1 : 0;
    }
    return copied;
}
