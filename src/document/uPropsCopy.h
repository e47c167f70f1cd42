#pragma once
// Carrying one edited property over to other controls: when several
// controls are selected, a value the user gave one of them is given to the
// property of the same name of each of the others.
#include <vector>

class TCustomProp;
class TFlexControl;

// Copies the value of Source to Target, a property of the same name of
// another control: a font with its panel-font settings, a picture whole, the
// lines of a string list when their text differs ignoring case, a string
// when it differs ignoring case, and any other kind through its display
// value when that differs ignoring case. Nothing else of Target's control is
// touched. True when Target was written.
bool CopyPropValue(TCustomProp* Source, TCustomProp* Target);

// Copies Source to the same-named property of every control of Controls
// (Source's own control and controls without such a property are skipped).
// Answers the number of properties written.
int CopyPropToControls(TCustomProp* Source, const std::vector<TFlexControl*>& Controls);
