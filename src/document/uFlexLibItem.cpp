/*
 * Covers the anchor sub-properties of library items and copying an item's children onto a frame
 * through the clipboard text form. It also holds the shared steps for reading and writing library
 * files. MakeCopy writes the children with ChildrenAsClipboard, pastes that text into the target
 * panel and shifts whatever the paste selected, all inside one history group. The library code
 * reads the header with LoadLibHeader first, then the blocks inside a loading level with
 * LoadLibBlocks, and saves through SaveLibFile, which fills a memory buffer before the file is
 * written.
 */
#include "document/uFlexLibItem.h"

#include "document/uFlexFiler.h"
#include "document/uFlexHistory.h"
#include "document/uFlexPanel.h"
#include "project/uErrors.h"
#include "project/uPlatform.h"

#include <QBuffer>

// -------------------------------------------------------- TLibItemAnchorProp

TLibItemAnchorProp::TLibItemAnchorProp(TPropList* AOwner, const QString& AName) : TComplexProp(AOwner, AName)
{
    InitComplex();
}

const TSubPropTable& TLibItemAnchorProp::SubProps() const
{
    static const TSubPropTable table{
        {"Enabled", skBool, false},
        {"PosX", skInt, 0},
        {"PosY", skInt, 0},
    };
    return table;
}

// -------------------------------------------------------------- TFlexLibItem

void TFlexLibItem::CreateProperties()
{
    TFlexControl::CreateProperties();
    FAnchorProp = new TLibItemAnchorProp(&FProps, QStringLiteral("Anchor"));
    MakeFixed({FLeftProp, FTopProp, FIdProp, FShowHintProp, FLayerProp, FReferenceProp});
}

QByteArray TFlexLibItem::ChildrenAsClipboard() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TFlexWriter filer(&buffer, ppCopy);
    // The text is framed by "clipboard" and "end", the same framing that NewFromFlex skips over
    // and stops at when it reads copied text back.
    filer.SaveStr(QStringLiteral("clipboard"));
    for (const auto& c : FControls)
        c->SaveToFiler(&filer, QStringLiteral("  "));
    filer.SaveStr(QStringLiteral("end"));
    filer.Flush();
    return buffer.data();
}

std::vector<TFlexControl*> TFlexLibItem::MakeCopy(TFlexPanel* AFlex, qint32 ALeft, qint32 ATop) const
{
    TFlexPanelHistory* history = AFlex->PanelHistory();
    history->BeginPanelGroup(&TPanelCreateControlsHistoryGroupClass);
    std::vector<TFlexControl*> copies;
    try {
        // The paste leaves the pasted controls selected, and that selection is what is collected
        // and moved below.
        AFlex->PasteFromText(ChildrenAsClipboard());
        for (int i = 0; i < AFlex->SelectedCount(); ++i)
            copies.push_back(AFlex->Selected(i));
        for (TFlexControl* c : copies) {
            // Offsets are added: a control pasted at (5, 3) with ALeft 100 and ATop 40 ends at
            // (105, 43).
            c->setLeft(c->Left() + ALeft);
            c->setTop(c->Top() + ATop);
        }
    } catch (...) {
        // The group is closed before rethrowing, so a failed paste does not leave the history
        // group open.
        history->EndPanelGroup(&TPanelCreateControlsHistoryGroupClass);
        throw;
    }
    history->EndPanelGroup(&TPanelCreateControlsHistoryGroupClass);
    return copies;
}

QString LoadLibHeader(TFlexFiler* Filer)
{
    QString line = Filer->LoadStr();
    if (!line.isEmpty() && StrBeginsWith(line, fkBinary)) {
        Filer->setBinary(true);
        line = Filer->LoadStr();
    }
    return line;
}

void LoadLibBlocks(TFlexPanel* AFlex, TFlexFiler* Filer, const std::function<void()>& Load)
{
    AFlex->BeginLoading();
    try {
        Load();
    } catch (...) {
        AFlex->AbortLoading();
        throw;
    }
    AFlex->EndLoading();
    // Damage is checked only after the loading level has ended normally, so the level is closed
    // before the format error is raised.
    if (Filer->Damaged())
        throw Exception(QStringLiteral("Data format error"));
}

void SaveLibFile(const QString& fname, const std::function<void(TFlexFiler* Filer)>& Write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TFlexWriter filer(&buffer);
    Write(&filer);
    filer.Flush();
    // The file is untouched until the whole text is in memory, so a Write that throws leaves the
    // file as it was.
    Platform::WriteFileAtomic(fname, buffer.data());
}
