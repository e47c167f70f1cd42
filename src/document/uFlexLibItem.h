#pragma once
// A drawing of the library: a container control whose children are the
// drawing, with an anchor (the point that follows the mouse when the item is
// dragged onto a frame).
#include "document/uFlexComplexProps.h"
#include "document/uFlexControl.h"

#include <QByteArray>
#include <functional>
#include <vector>

class TLibItemAnchorProp : public TComplexProp {
    FLEX_PROP_CLASS(TLibItemAnchorProp)
public:
    enum Sub { Enabled_, PosX_, PosY_ };
    TLibItemAnchorProp(TPropList* AOwner, const QString& AName);
    const TSubPropTable& SubProps() const override;

    bool Enabled() const { return subBool(Enabled_); }
    void setEnabled(bool v) { setSub(Enabled_, v); }
    qint32 PosX() const { return subInt(PosX_); }
    void setPosX(qint32 v) { setSub(PosX_, v); }
    qint32 PosY() const { return subInt(PosY_); }
    void setPosY(qint32 v) { setSub(PosY_, v); }
};

class TFlexLibItem : public TFlexControl {
    FLEX_CONTROL_CLASS(TFlexLibItem)
public:
    using TFlexControl::TFlexControl;
    TLibItemAnchorProp* Anchor() const { return FAnchorProp; }
    bool IsUngroupable() const override { return true; }
    // The item's children as clipboard text.
    QByteArray ChildrenAsClipboard() const;
    // Puts a copy of the drawing on the active frame and layer of AFlex with
    // its top-left corner at (ALeft, ATop), as one undo step; the copied
    // controls become the selection and are returned.
    std::vector<TFlexControl*> MakeCopy(TFlexPanel* AFlex, qint32 ALeft, qint32 ATop) const;

protected:
    void CreateProperties() override;

private:
    TLibItemAnchorProp* FAnchorProp = nullptr;
};

// Reads the first line of a library file, switching the filer to the binary
// form when that line is "flexbinary" (the line after it is returned then).
QString LoadLibHeader(TFlexFiler* Filer);
// Runs Load inside one loading level of AFlex (references resolved at the
// end); a failure drops the level and is passed on, as is damaged input
// ("Data format error").
void LoadLibBlocks(TFlexPanel* AFlex, TFlexFiler* Filer, const std::function<void()>& Load);

// Writes a library file through a text filer, atomically: a failed write
// leaves the old file. EFileError on failure.
void SaveLibFile(const QString& fname, const std::function<void(TFlexFiler* Filer)>& Write);

