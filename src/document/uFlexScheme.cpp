// Frames and the document root.
#include "document/uFlexScheme.h"

#include "document/uFlexLayer.h"
#include "document/uFlexPanel.h"
#include "project/uDM.h"
#include "project/uNameRules.h"
#include "project/uUserHeader.h"
#include "project/uErrors.h"
#include "project/uPlatform.h"
#include "project/uUserDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

// --------------------------------------------------------- TFlexCustomScheme

void TFlexCustomScheme::CreateProperties()
{
    TFlexServiceControl::CreateProperties();
    FDefaultProp = new TBoolProp(&FProps, QStringLiteral("Default"));
    FDefaultProp->setStyle(TPropStyle(FDefaultProp->Style()) << psVisible << psNonVisual);
    // A frame's position, size, layer and transparency are fixed; width and height are read from
    // the document size on each get instead of being kept.
    MakeFixed({FLeftProp, FTopProp, FWidthProp, FHeightProp, FLayerProp, FTransparencyProp});
    FWidthProp->OnGetValue = [this](TIntProp*) { return Owner()->DocWidth(); };
    FHeightProp->OnGetValue = [this](TIntProp*) { return Owner()->DocHeight(); };
}

void TFlexCustomScheme::PropChanged(TCustomProp* Prop)
{
    TFlexServiceControl::PropChanged(Prop);
    if (Prop == FDefaultProp)
        DefaultChanged();
}

void TFlexCustomScheme::DefaultChanged()
{
    // A frame without a parent has no siblings yet, so nothing is done; the guard stops the
    // setDefault(true) below from re-entering this method on the same frame.
    if (FDefaultChanging || !Parent())
        return;
    QScopedValueRollback<bool> guard(FDefaultChanging, true);
    TFlexControl* root = Parent();
    if (Default()) {
        // Turning the flag on clears it on every other frame of the root, and the frame also
        // becomes the active one when none is active yet.
        for (int i = 0; i < root->Count(); ++i)
            if (auto* other = dynamic_cast<TFlexCustomScheme*>(root->Control(i)); other && other != this)
                other->setDefault(false);
        if (!Owner()->ActiveScheme())
            Owner()->setActiveScheme(this);
    } else if (!Owner()->DefaultScheme()) {
        setDefault(true);
    }
}

void TFlexCustomScheme::PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName)
{
    TFlexServiceControl::PropStored(Prop, IsStored, PropName);
    // The flag itself is written only when true, so a stored document names just its default
    // frame.
    if (Prop == FDefaultProp && PropName.isEmpty())
        IsStored = Default();
}

bool TFlexCustomScheme::IsNameValid(const QString& AName) const
{
    return IsValidSiblingName(this, AName);
}

// --------------------------------------------------------------- TFlexScheme

void TFlexScheme::CreateProperties()
{
    TFlexCustomScheme::CreateProperties();
    FProgramStyleProp = new TProgramStyleProp(&FProps, QStringLiteral("ProgramStyle"));
    FBrushProp = new TBrushProp(&FProps, QStringLiteral("Brush"));
    // The brush is hidden and starts white.
    FBrushProp->setStyle(TPropStyle(FBrushProp->Style()) >> psVisible);
    FBrushProp->setColor(clWhite);
    FBrushStyleProp = new TBrushStyleProp(&FProps, QStringLiteral("BrushStyle"));
    FPictureProp = new TPictureProp(&FProps, QStringLiteral("Picture"));
    FPictureProp->setStyle(TPropStyle(FPictureProp->Style()) >> psVisible);
    // Five event code properties are created by name, with no field kept for them.
    for (const char* name : {"OnCreate", "OnDestroy", "OnShow", "OnHide", "OnPaint"})
        new TEventCodeProp(&FProps, QString::fromLatin1(name));
    FBackgroundColorProp = new TColorProp(&FProps, QStringLiteral("BackgroundColor"));
    FBackgroundColorProp->setValue(16777215);
    FRefObjectProp = new TObjectListRefProp(&FProps, QStringLiteral("RefObject"));
    // Frames hide the inherited Enabled and Visible properties.
    ClearStyle(FEnabledProp, psVisible);
    ClearStyle(FVisibleProp, psVisible);
}

TFlexControl* TFlexScheme::RefObject() const
{
    return dynamic_cast<TFlexControl*>(FRefObjectProp->Target());
}

bool TFlexScheme::UsesDefaultBackground() const
{
    auto* def = dynamic_cast<TFlexScheme*>(Owner()->DefaultScheme());
    TFlexControl* mine = RefObject();
    TFlexControl* theirs = def ? def->RefObject() : nullptr;
    // Both references must be set and name the same object by UniqName; for the default frame
    // itself this is true whenever its reference is set.
    return mine && theirs && mine->UniqName() == theirs->UniqName();
}

void TFlexScheme::PropChanged(TCustomProp* Prop)
{
    // The old name is taken before the base handler runs; the header is renamed only outside
    // loading, when there was an old name and the name really changed.
    const QString oldName = FOldName;
    TFlexCustomScheme::PropChanged(Prop);
    if (Prop == FNameProp && !IsLoading() && !oldName.isEmpty() && Name() != oldName)
        RenameUserHeader(oldName, Name());
    else if (Prop == FRefObjectProp && Default() && !IsLoading())
        PropagateRefObject();
}

void TFlexScheme::PropagateRefObject()
{
    // Every other frame gets the same target, null included; those frames are not the default, so
    // their own change does not propagate any further.
    TFlexControl* target = RefObject();
    TFlexControl* root = Parent();
    for (int i = 0; root && i < root->Count(); ++i)
        if (auto* frame = dynamic_cast<TFlexScheme*>(root->Control(i)); frame && frame != this)
            frame->setRefObject(target);
}

void TFlexScheme::RenameUserHeader(const QString& OldName, const QString& NewName)
{
    // Each check below returns without renaming: no project, an unchanged file name, a name that
    // is not a single path component, no source file, or an existing target the user does not
    // agree to overwrite.
    if (!TdmExists() || Tdm().ProjectDir().isEmpty())
        return;
    // The header as it is spelled on disk; it moves to the spelling the
    // generated code includes.
    const QString fromName = UserHeaderFileName(Tdm().ProjectDir(), OldName);
    const QString toName = FrameUserHeaderName(NewName);
    if (fromName == toName)
        return;
    if (!Platform::IsPathComponent(fromName) || !Platform::IsPathComponent(toName))
        return;
    QDir dir(Tdm().ProjectDir());
    const QString from = dir.filePath(fromName);
    const QString to = dir.filePath(toName);
    if (!QFileInfo::exists(from))
        return;
    if (QFileInfo::exists(to)
        && Tdm().Dialogs().question("Delete (overwrite) the existing file? " + toName) != TDialogAnswer::Yes)
        return;
    // One rename replaces the old file, so neither header is lost when it fails.
    try {
        Platform::RenameFile(from, to);
    } catch (const EFileError& e) {
        // A failed rename is shown as a warning, not passed on.
        Tdm().Dialogs().warning(e.Message());
    }
}

void TFlexScheme::PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName)
{
    TFlexCustomScheme::PropStored(Prop, IsStored, PropName);
    // The brush color is written only when it differs from the white set at creation.
    if (Prop == FBrushProp && PropName == QLatin1String("Color"))
        IsStored = FBrushProp->Color() != clWhite;
}

void TFlexScheme::PropReadOnly(TCustomProp* Prop, bool& IsReadOnly)
{
    TFlexCustomScheme::PropReadOnly(Prop, IsReadOnly);
    // ProgramStyle can be set only while loading.
    if (Prop == FProgramStyleProp && !IsLoading())
        IsReadOnly = true;
}

// -------------------------------------------------------------- TFlexSchemes

void TFlexSchemes::CreateProperties()
{
    TFlexServiceControl::CreateProperties();
    FVersionProp = new TIntProp(&FProps, QStringLiteral("Version"));
    FVersionProp->setValue(150);
    FVersionProp->setStyle({psVisible, psReadOnly, psNonVisual});
    FConnectorsMinGapProp = new TIntProp(&FProps, QStringLiteral("ConnectorsMinGap"));
    FConnectorsMinGapProp->setStyle({psVisible, psNonVisual, psScalable});
    FConnectorsMinGapProp->setValue(8000);
    MakeFixed({FLeftProp, FTopProp, FVisibleProp, FLayerProp, FReferenceProp, FTransparencyProp});
    // The root's Width and Height bind straight to the owner's document size fields, the same size
    // that frames read through OnGetValue.
    FWidthProp->Source = &Owner()->FDocWidth;
    FHeightProp->Source = &Owner()->FDocHeight;
}

void TFlexSchemes::ControlCreate()
{
    TFlexServiceControl::ControlCreate();
    setName(QStringLiteral("Document"));
}

void TFlexSchemes::PropBeforeChanged(TCustomProp* Prop)
{
    TFlexServiceControl::PropBeforeChanged(Prop);
    // Example: setting ConnectorsMinGap to 0 or -5 applies 1 instead.
    if (Prop == FConnectorsMinGapProp && FConnectorsMinGapProp->BeforeValue() <= 0)
        FConnectorsMinGapProp->setBeforeValue(1);
}

void TFlexSchemes::PropChanged(TCustomProp* Prop)
{
    TFlexServiceControl::PropChanged(Prop);
    // Document size changes are reported to the owner as fnScale.
    if (Prop == FWidthProp || Prop == FHeightProp)
        Owner()->ControlNotify(this, fnScale);
}

void TFlexSchemes::ChildAdded(TFlexControl* Child)
{
    auto* scheme = dynamic_cast<TFlexCustomScheme*>(Child);
    // The first child added, if it is a frame, becomes the default; every addition, frame or not,
    // notifies the owner with fnSchemes.
    if (scheme && Count() == 1)
        scheme->setDefault(true);
    Owner()->ControlNotify(this, fnSchemes);
}
