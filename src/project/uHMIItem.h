#pragma once
// The project item tree: every project item derives from THMIItem, every
// collection of items from THMICollection. Items know their parent collection
// and the workspace tree node that shows them.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IItemTreeView;
class TTreeNode;
class TXMLNode;
class THMIWriter;
class THMIItem;

using TForeachFunc = std::function<void(THMIItem* item)>;

class THMIItem {
public:
    THMIItem();
    virtual ~THMIItem();
    THMIItem(const THMIItem&) = delete;
    THMIItem& operator=(const THMIItem&) = delete;

    virtual QString Text() const { return QString(); }
    virtual void setText(const QString& value) { (void)value; }
    virtual int ImageIndex() const { return 0; }
    virtual void LoadData(const TXMLNode& ANode) { (void)ANode; }
    virtual void WriteData(THMIWriter& AWriter) const { (void)AWriter; }
    // Sets the node text to Text.
    virtual void Refresh();
    // Adds a child node for AItem under this item's node; null without a node.
    virtual TTreeNode* AddChild(THMIItem* AItem, int ImageID);
    void AddSibling(THMIItem* AParent);
    virtual bool NameExists(const QString& AName) const;  // Text, case-sensitive
    virtual void Expand(bool bRecursive);
    virtual void DblClick();
    virtual void Edit() {}
    // Calls f for this item and then for everything below it.
    virtual void Foreach(const TForeachFunc& f);
    virtual void Clear() {}

    // True when an ancestor reached through FParent is a T.
    template <typename T>
    bool BelongTo() const
    {
        for (const THMIItem* p = FParent; p; p = p->FParent)
            if (dynamic_cast<const T*>(p))
                return true;
        return false;
    }

    TTreeNode* FTreeNode = nullptr;  // not owned
    THMIItem* FParent = nullptr;     // the collection that holds the item

    // The tree view the item's node lives in (the project's workspace tree).
    static IItemTreeView* TreeView();
};

// While a project builds the fixed top of its tree (before the data module
// holds it), TreeView() answers the view given here.
class TTreeViewScope {
public:
    explicit TTreeViewScope(IItemTreeView* AView);
    ~TTreeViewScope();
    TTreeViewScope(const TTreeViewScope&) = delete;
    TTreeViewScope& operator=(const TTreeViewScope&) = delete;

private:
    IItemTreeView* FPrevious;
};

class THMICollection : public THMIItem {
public:
    THMICollection();
    ~THMICollection() override;

    void Refresh() override;
    void Foreach(const TForeachFunc& f) override;
    bool NameExists(const QString& AName) const override;
    void Clear() override;

    virtual std::unique_ptr<THMIItem> CreateItem();
    virtual THMIItem* Add(std::unique_ptr<THMIItem> item);
    template <typename T>
    T* Add() { return static_cast<T*>(Add(std::make_unique<T>())); }
    virtual int Count() const { return int(FList.size()); }

    THMIItem* Add() { return Add(CreateItem()); }
    THMIItem* getItems(int ndx) const { return FList.at(size_t(ndx)).get(); }
    THMIItem* operator[](int ndx) const { return getItems(ndx); }
    int IndexOf(const THMIItem* item) const;
    // Deletes item's node, removes it from the list and frees it when bFree
    // (otherwise the caller receives ownership through the return value).
    std::unique_ptr<THMIItem> Delete(THMIItem* item, bool bFree);
    // Removes the item at ndx from the list (node untouched) and hands it over.
    std::unique_ptr<THMIItem> Delete(int ndx);
    THMIItem* Insert(int ndx, std::unique_ptr<THMIItem> item);

    const std::vector<std::unique_ptr<THMIItem>>& Items() const { return FList; }

protected:
    // Deletes this collection's child nodes, then adds one node per member.
    void rebuildChildNodes();
    // Writes AOpen, the members one level deeper, then AClose.
    void writeMembers(THMIWriter& AWriter, const QString& AOpen, const QString& AClose) const;

    std::vector<std::unique_ptr<THMIItem>> FList;
};

class TFileItem : public THMIItem {
public:
    QString Text() const override { return FFileName; }
    int ImageIndex() const override { return 16; }
    void DblClick() override;
    const QString& FileName() const { return FFileName; }
    void setFileName(const QString& value);  // keeps the name part only
    void WriteData(THMIWriter& AWriter) const override;

private:
    QString FFileName;
};

class TFileCollection : public THMICollection {
public:
    QString Text() const override { return QStringLiteral("File"); }
    int ImageIndex() const override { return 15; }
    std::unique_ptr<THMIItem> CreateItem() override;
    void LoadData(const TXMLNode& ANode) override;
    void WriteData(THMIWriter& AWriter) const override;
    void Refresh() override;
    bool FileExists(const QString& fname) const;  // ignoring case
    TFileItem* File(int ndx) const { return static_cast<TFileItem*>(getItems(ndx)); }
};

class TProgramItem : public THMIItem {
public:
    QString Text() const override { return LadderName; }
    int ImageIndex() const override { return 5; }
    void LoadData(const TXMLNode& ANode) override;
    void WriteData(THMIWriter& AWriter) const override;
    void DblClick() override;
    QString LadderName;
    QString LadderType;
};

class TProgramCollection : public THMICollection {
public:
    QString Text() const override { return QStringLiteral("Program"); }
    int ImageIndex() const override { return 4; }
    std::unique_ptr<THMIItem> CreateItem() override;
    void LoadData(const TXMLNode& ANode) override;
    void WriteData(THMIWriter& AWriter) const override;
    void Refresh() override;
    bool FileExists(const QString& fname) const;  // ignoring case
    TProgramItem* Program(int ndx) const { return static_cast<TProgramItem*>(getItems(ndx)); }
};

// A user folder inside the tag collections.
class TFolderCollection : public THMICollection {
public:
    QString Text() const override { return FFolderName; }
    void setText(const QString& value) override;
    int ImageIndex() const override { return 15; }
    // Items of the nearest ancestor collection that is not a folder.
    std::unique_ptr<THMIItem> CreateItem() override;
    void LoadData(const TXMLNode& ANode) override;
    void WriteData(THMIWriter& AWriter) const override;
    const QString& FolderName() const { return FFolderName; }
    void setFolderName(const QString& value) { FFolderName = value; }

private:
    QString FFolderName;
};
