#pragma once
// The document of one frame file: the tree of frames and their controls, the
// layers, the grid, the selection, identifiers, the view transform and the
// document file. No widget: the frame editor window shows and edits it.
#include "document/uFlexControl.h"
#include "document/uFlexPanelEdit.h"
#include "document/uIdPool.h"

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

class QIODevice;
class TFlexLayers;
class TFlexSchemes;
class TFlexGrid;
class TFlexGroup;
class TFlexPanelHistory;
class TFlexPointEdit;
struct TFlexFilePos;
struct TGroupRecord;

enum TFlexLoadFunc { lfNew, lfAdd };

// Where the files that object lists name are found: the project folder, the
// name of its pictures folder, the project's name (its file name without
// folder and extension) and the "Images" folder of the installation. Fields
// left empty are taken from the open project and the installation.
struct TPicturePaths {
    QString ProjectDir;
    QString PicturesFolder;
    QString ProjectName;
    QString ImagesDir;
};

// Stored class names: a class is written under its alias and an alias read
// back as its class. Repeated registrations of a class replace its alias.
void RegisterClassAlias(const QString& ClassName, const QString& StoredName);
QString StoredClassName(const QString& ClassName);
QString ClassNameOfStored(const QString& StoredName);
// Fills the alias table with the stored names of the document format.
void RegisterStoredClassNames();

// The panel is the source of the history steps of its editing commands.
class TFlexPanel : public THistorySource {
public:
    TFlexPanel();
    virtual ~TFlexPanel();
    TFlexPanel(const TFlexPanel&) = delete;
    TFlexPanel& operator=(const TFlexPanel&) = delete;

    // ---- document
    qint32 DocWidth() const { return FDocWidth; }
    qint32 DocHeight() const { return FDocHeight; }
    void setDocWidth(qint32 Value);
    void setDocHeight(qint32 Value);
    bool AutoNames = true;
    bool AutoNameNumbs = false;
    bool SaveAsBinary = false;
    TPicturePaths PicturePaths;
    bool Modified() const { return FModified; }
    void setModified(bool Value) { FModified = Value; }
    qint32 ConnectorsMinGap() const;
    void setConnectorsMinGap(qint32 Value);

    TFlexLayers* Layers() const { return FLayers; }
    TFlexSchemes* Schemes() const { return FSchemes; }
    TFlexGrid* Grid() const { return FGrid; }
    TFlexLayer* ActiveLayer() const { return FActiveLayer; }
    void setActiveLayer(TFlexLayer* Value);
    TFlexCustomScheme* ActiveScheme() const { return FActiveScheme; }
    void setActiveScheme(TFlexCustomScheme* Value);
    TFlexCustomScheme* DefaultScheme() const;
    TFlexLayer* FindLayer(const QString& Name) const;
    TFlexCustomScheme* FindScheme(const QString& Name) const;

    void EmptyDocument();
    void NewDocument();

    // ---- controls
    // Fails with "Scheme must exist", "Layer must exist" or "Can't create
    // control on invisible or disabled layer"; nothing is created then.
    TFlexControl* CreateControl(const QString& ClassName, qint32 ALeft, qint32 ATop, qint32 AWidth,
                                qint32 AHeight, TFlexCustomScheme* Scheme = nullptr,
                                TFlexLayer* Layer = nullptr, bool UseGrid = true);
    // Searches the frames (From: only that subtree, itself included).
    TFlexControl* FindControl(const QString& AName, TFlexControl* From = nullptr) const;
    // Searches the document root, the frames and the layers.
    TFlexControl* FindControlByID(quint32 ControlID, TFlexControl* From = nullptr) const;
    TFlexControl* FindObjectList(const QString& UniqName) const;
    QString GetDefaultNewName(TFlexControl* Control, TFlexControl* RootControl = nullptr,
                              bool GenerateNumb = false) const;
    void GenerateID(TFlexControl* Control);
    TIdPool& IdPool() { return FIdPool; }
    // The controls of a frame by layer in layer order, within a layer in child order.
    std::vector<TFlexControl*> PaintOrder(TFlexControl* Scheme) const;

    // ---- selection
    bool IsSelected(const TFlexControl* Control) const;
    bool Select(TFlexControl* Control);
    void Unselect(TFlexControl* Control);
    void UnselectAll();
    int SelectedCount() const { return int(FSelList.size()); }
    TFlexControl* Selected(int Index) const { return FSelList.at(size_t(Index)); }
    void BeginSelectionUpdate();
    void EndSelectionUpdate();

    // ---- loading
    bool IsLoading() const { return FIsLoading > 0; }
    TFlexLoadFunc LoadFunc() const { return FLoadFunc; }
    void BeginLoading();
    // The outermost level resolves the deferred references.
    void EndLoading();
    // Leaves one loading level after a failure; the outermost drops the
    // deferred references unresolved.
    void AbortLoading();
    TPropRefList* RefPropsList() { return &FRefPropsList; }

    // ---- view
    int Scale() const { return FScale; }
    void setScale(int Value);
    // With AutoZoom the view fits the document into the client area: the
    // smaller of the two zoom percentages (within the scale limits).
    bool AutoZoom = false;
    int AutoZoomScale(int ClientWidth, int ClientHeight) const;
    QPoint ScrollOrigin() const { return FOrigin; }
    void setScrollOrigin(const QPoint& Value) { FOrigin = Value; }
    QPoint TransformPoint(qint32 X, qint32 Y) const;
    QPoint UnTransformPoint(qint32 X, qint32 Y) const;
    QRect TransformRect(const QRect& R) const;

    // ---- files
    // Atomic: a failed save leaves the old file. Throws EFileError.
    void SaveToFile(const QString& FileName);
    void SaveToStream(QIODevice* Stream);
    // The document, or (SelectedOnly) the clipboard form of the selection.
    void SaveToFiler(TFlexFiler* Filer, bool SelectedOnly = false);
    // Opening reads the file only. A document whose structure is damaged
    // (a malformed binary command, a list or block not closed before the
    // end, a line over 16 MiB) or that nests objects deeper than
    // FlexMaxNestingDepth is refused with EFlexDataError naming the position;
    // the panel then holds a new document.
    void LoadFromFile(const QString& FileName);
    void LoadFromStream(QIODevice* Stream);
    void LoadFromFiler(TFlexFiler* Filer, TFlexLoadFunc LoadFunc);
    // What opening the document skipped because the format skips it (an
    // object of an unknown class or out of place, an unknown property, a
    // blank line that ends a block early, lines after the document's end),
    // each as "line 12: what"; empty for a document that loaded whole.
    // Saving over the file would lose that content for good, so whoever
    // saves asks first (the resave and convert verbs refuse).
    const QStringList& DroppedContent() const { return FDroppedContent; }
    bool HasDroppedContent() const { return !FDroppedContent.isEmpty(); }
    // The user chose to keep the document as loaded (for example after
    // saving it anyway): nothing is reported as dropped any more.
    void AcceptDroppedContent() { FDroppedContent.clear(); }
    // Reads the object block whose first line is First; null when it was skipped.
    TFlexControl* LoadFlexControl(TFlexFiler* Filer, TFlexControl* AParent, const QString& First,
                                  bool WithoutParent = false);
    // The clipboard text of the selection (empty when nothing is selected),
    // and pasting such a text into the active frame.
    QByteArray CopyToText();
    void PasteFromText(const QByteArray& Text);

    // ---- undo: the document history, and the points where control
    // creation, destruction and order changes are recorded.
    THistory* History() const { return FHistory; }
    TFlexPanelHistory* PanelHistory() const { return FPanelHistory.get(); }
    virtual void RecordControlCreate(TFlexControl* Control);
    virtual void RecordControlDestroy(TFlexControl* Control);
    virtual void RecordControlOrder(TFlexControl* Control);

    // ---- grouping ("Group controls", "Ungroup control(s)")
    // Groups the selected controls that share the first one's parent; the
    // group takes the place of the topmost member and becomes the selection.
    TFlexGroup* Group();
    // Ungroups every selected group; false when none was selected.
    bool Ungroup();
    // The model steps that grouping, ungrouping and their undo share: a
    // group made from a record (its class, identifier, properties, parent,
    // position and members), and a group dissolved into its parent with the
    // members at their recorded positions (or at the group's place).
    TFlexControl* GroupFrom(const TGroupRecord& Record);
    void UngroupTo(const TGroupRecord& Record);

    // ---- editing (each command is one undo step)
    bool SelectAsFilled = false;
    bool SelectPartialOverlapped = false;
    // The view's client area in screen pixels (zooming and panning).
    QSize ClientSize{640, 480};
    // The union of the selected controls' document rectangles.
    QRect SelRect() const;
    // The topmost selectable child of the active frame under a screen point.
    TFlexControl* FindControlAtPoint(int X, int Y) const;
    void SelectNext();
    void SelectPrev();
    // The selection's frame children whose document rectangle lies in Rect
    // (or overlaps it with SelectPartialOverlapped) toggle their selection.
    void SelectInRect(const QRect& Rect);
    void MoveSelected(qint32 ShiftX, qint32 ShiftY);
    void ResizeSelected(qint32 DeltaX, qint32 DeltaY, bool ProportionalToMax, bool UseDefaultSnap,
                        TResizeCursor ResizeCursor, bool UseGrid = true, bool Proportional = false);
    // The displacement of Rect corrected by the grid (unchanged without snapping).
    QPoint DoSnapToGrid(const QRect& Rect, const QPoint& Delta, TResizeCursor Cursor = rcrNone,
                        bool UseDefaultSnap = true) const;
    void AlignSelected(TFlexAlign Align);
    void ToFront();
    void ToBack();
    void ForwardOne();
    void BackOne();
    TFlexControl* CloneSelected(qint32 ShiftX, qint32 ShiftY);
    void Duplicate(qint32 ShiftX, qint32 ShiftY);
    void Rotate(int ADegree, bool AMirror);
    void Translate(const TTranslateInfo& Info);
    void DeleteSelected();
    // Sets the scale and centres ZoomRect (document units; without it the
    // document point at the centre of the window) in the window.
    void Zoom(int AScale, const QRect* ZoomRect = nullptr);
    // Scrolls by a mouse displacement on the axes the view can scroll.
    void Pan(const QPoint& Displacement);

    // ---- point editing of one curve or connector at a time; selecting
    // another control, or unselecting or deleting this one, ends it.
    TFlexPointEdit* PointEdit() const { return FPointEdit.get(); }
    // Starts point editing of a curve or connector (it becomes the selection
    // alone); false for other controls.
    bool EditPoints(TFlexControl* Control);

    // ---- events
    std::function<void(TFlexControl* Control, TFlexNotify Notify)> OnNotify;
    std::function<void(TFlexControl* Control, TCustomProp* Prop)> OnPropChanged;
    std::function<void(TFlexControl* Control)> OnControlCreate;
    std::function<void()> OnBeginSelectionUpdate;
    std::function<void()> OnEndSelectionUpdate;

    // ---- called by controls
    // The panel is going away (its controls with it).
    bool IsDestroying() const { return FDestroying; }
    // The panel or its whole document is going away: references between
    // its controls need no clearing.
    bool IsDiscarding() const { return FDestroying || FEmptying; }
    // Destroys a control that was taken out of the tree. Its children are
    // freed through here too, one after another instead of nested, so that
    // freeing a deep tree does not recurse with its depth.
    void DisposeControl(std::unique_ptr<TFlexControl> Control);
    // Keeps the identifier index: Control's identifier changed from OldID
    // to NewID (0: none).
    void ControlIdChanged(TFlexControl* Control, quint32 OldID, quint32 NewID);
    // The control holding an identifier, wherever it is (null for 0).
    TFlexControl* ControlWithID(quint32 ControlID) const;
    void ControlNotify(TFlexControl* Control, TFlexNotify Notify);
    void ControlPropChanged(TFlexControl* Control, TCustomProp* Prop);
    // A layer goes away: its controls are left without a layer.
    void ForgetLayer(TFlexLayer* Layer);
    // Clones are told when a control's rectangle changes, so they follow their source.
    void RegisterClone(class TFlexClone* Clone);
    void UnregisterClone(class TFlexClone* Clone);
    void HoldOrphan(std::unique_ptr<TFlexControl> Control);
    std::unique_ptr<TFlexControl> TakeOrphan(TFlexControl* Control);

protected:
    THistory* FHistory = nullptr;
    std::unique_ptr<TFlexPanelHistory> FPanelHistory;

private:
    friend class TFlexSchemes;
    void LoadDocument(TFlexFiler* Filer, TFlexLoadFunc LoadFunc);
    void ReadDocumentLines(TFlexFiler* Filer, TFlexControl* Parent);
    void CheckAfterDocument(TFlexFiler* Filer);
    void NoteMisplaced(TFlexFiler* Filer, TFlexControl* Control, const TFlexFilePos& At);
    bool PlaceLoaded(TFlexControl* Control, TFlexControl* AParent, bool WithoutParent);
    void AdoptPasted(TFlexControl* Control);
    void ForgetControl(TFlexControl* Control);
    TGroupRecord RecordGroup(TFlexControl* Group) const;
    // Narrows the selection to what can be grouped; false when that is not
    // at least two controls of one parent and one writable layer.
    bool PrepareGroupSelection();
    void ResizeFrom(const std::vector<std::pair<TFlexControl*, QRect>>& Saved, const QRect& From, const QRect& To);
    friend class TFlexPanelMouse;
    void UngroupOne(TFlexControl* Group);

    qint32 FDocWidth = 240000;
    qint32 FDocHeight = 320000;
    bool FModified = false;
    TIdPool FIdPool;
    std::vector<std::unique_ptr<TFlexControl>> FOrphans;
    TFlexSchemes* FSchemes = nullptr;
    TFlexLayers* FLayers = nullptr;
    TFlexGrid* FGrid = nullptr;
    TFlexLayer* FActiveLayer = nullptr;
    TFlexCustomScheme* FActiveScheme = nullptr;
    std::vector<TFlexControl*> FSelList;
    std::unique_ptr<TFlexPointEdit> FPointEdit;
    std::vector<class TFlexClone*> FClones;
    int FSelectionUpdate = 0;
    int FScale = 100;
    QPoint FOrigin;
    int FIsLoading = 0;
    TFlexLoadFunc FLoadFunc = lfNew;
    TPropRefList FRefPropsList;
    bool FDestroying = false;
    bool FEmptying = false;
    QStringList FDroppedContent;
    std::unordered_map<quint32, TFlexControl*> FControlsByID;
    std::vector<std::unique_ptr<TFlexControl>> FDisposal;
    bool FDisposing = false;
};
