#pragma once
// The entries of the inspector's control list: every control of a frame,
// named by the path of its enclosing groups, its name and its identifier,
// with an icon by kind.
#include <QIcon>
#include <QString>
#include <vector>

class TFlexControl;
class TFlexPanel;

enum TControlIconKind { ciFrame, ciLayer, ciBox, ciEllipse, ciCurve, ciText, ciPicture, ciGroup, ciConnector, ciOther };

struct TControlListEntry {
    QString Text;
    TFlexControl* Control = nullptr;
    TControlIconKind Icon = ciOther;
};

// The frame's entry first, then the document's layers, then the controls of
// the frame, depth-first and sorted ignoring case (entries "Group1.Box24":
// group path, name, identifier).
std::vector<TControlListEntry> ControlListEntries(TFlexPanel* Panel, TFlexControl* Frame);
// The index after which a separator goes (the last frame or layer entry that
// an ordinary control follows), or -1.
int ControlListSeparatorAfter(const std::vector<TControlListEntry>& Entries);

TControlIconKind ControlIconKind(const TFlexControl* Control);
// A small drawn icon for a kind.
QIcon ControlIcon(TControlIconKind Kind);
