#pragma once
// The document of one frame file: the tree of frames and their controls, the
// layers, the grid, the selection, identifiers, the history and the document
// file. No widget and no view: an editor window shows it through a TFlexView
// and edits it through a TFlexEditor.
#include "document/uFlexControl.h"
#include "document/uIdPool.h"

#include <QStringList>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QIODevice;
class TFlexLayers;
class TFlexSchemes;
class TFlexGrid;
class TFlexPanelHistory;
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

// Editing state that follows the selection of a document (point editing of
// one control): told before a control is selected or unselected, and when a
// control goes away.
class IFlexSelectionFollower {
public:
    virtual void BeforeSelect(TFlexControl* Control) = 0;
    virtual void BeforeUnselect(TFlexControl* Control) = 0;
    virtual void ControlGone(const TFlexControl* Control) = 0;

protected:
    ~IFlexSelectionFollower() = default;
};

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

    // ---- selection: the clipboard text and the library take the selected
    // controls, pasted controls become the selection, and controls leave it
    // when they go, when they or their layer stop being selectable.
    bool IsSelected(const TFlexControl* Control) const;
    bool Select(TFlexControl* Control);
    void Unselect(TFlexControl* Control);
    void UnselectAll();
    int SelectedCount() const { return int(FSelList.size()); }
    TFlexControl* Selected(int Index) const { return FSelList.at(size_t(Index)); }
    // The selected controls in selection order (a copy that changes of the
    // selection leave alone).
    std::vector<TFlexControl*> SelectedControls() const { return FSelList; }
    void BeginSelectionUpdate();
    void EndSelectionUpdate();
    // Followers are told of selection changes until they are removed.
    void AddSelectionFollower(IFlexSelectionFollower* Follower);
    void RemoveSelectionFollower(IFlexSelectionFollower* Follower);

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

    // ---- grouping ("Group controls", "Ungroup control(s)" of TFlexEditor)
    // The model steps that grouping, ungrouping and their undo share: a
    // group made from a record (its class, identifier, properties, parent,
    // position and members), and a group dissolved into its parent with the
    // members at their recorded positions (or at the group's place).
    TFlexControl* GroupFrom(const TGroupRecord& Record);
    void UngroupTo(const TGroupRecord& Record);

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
    // A control was made while loading: it may come without an identifier.
    void ControlLoaded(TFlexControl* Control) { FLoadedControls.push_back(Control); }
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
    void IdentifyUnnumbered();
    void ReadDocumentLines(TFlexFiler* Filer, TFlexControl* Parent);
    void CheckAfterDocument(TFlexFiler* Filer);
    void NoteMisplaced(TFlexFiler* Filer, TFlexControl* Control, const TFlexFilePos& At);
    bool PlaceLoaded(TFlexControl* Control, TFlexControl* AParent, bool WithoutParent);
    void AdoptPasted(TFlexControl* Control);
    void ForgetControl(TFlexControl* Control);
    // Takes Control out of the selection; false when it was not selected.
    bool DropSelected(const TFlexControl* Control);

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
    // FSelList's members, looked up: a selection of thousands is tested at once.
    std::unordered_set<const TFlexControl*> FSelected;
    std::vector<IFlexSelectionFollower*> FSelectionFollowers;
    std::vector<class TFlexClone*> FClones;
    int FSelectionUpdate = 0;
    int FIsLoading = 0;
    TFlexLoadFunc FLoadFunc = lfNew;
    TPropRefList FRefPropsList;
    std::vector<TFlexControl*> FLoadedControls;  // made since the outermost loading began
    bool FDestroying = false;
    bool FEmptying = false;
    QStringList FDroppedContent;
    std::unordered_map<quint32, TFlexControl*> FControlsByID;
    std::vector<std::unique_ptr<TFlexControl>> FDisposal;
    bool FDisposing = false;
};
