#pragma once
// The workspace tree as the project model sees it: a tree of nodes, each with a
// text, an icon number and the item it shows. The IDE mirrors it in a
// QTreeWidget; tests and batch mode use TMemoryTreeView.
#include <QString>
#include <memory>
#include <vector>

class THMIItem;

class TTreeNode {
public:
    virtual ~TTreeNode() = default;
};

class IItemTreeView {
public:
    virtual ~IItemTreeView() = default;
    // Adds a node under parent (a top-level node when parent is null).
    virtual TTreeNode* addChild(TTreeNode* parent, const QString& text, THMIItem* data, int imageIndex) = 0;
    virtual void setText(TTreeNode* node, const QString& text) = 0;
    virtual QString text(TTreeNode* node) const = 0;
    virtual THMIItem* data(TTreeNode* node) const = 0;
    virtual void deleteNode(TTreeNode* node) = 0;
    virtual void deleteChildren(TTreeNode* node) = 0;
    virtual void expand(TTreeNode* node, bool recursive) = 0;
    // Sorts the node's children alphabetically (ignoring case), optionally the whole subtree.
    virtual void sortChildren(TTreeNode* node, bool recursive) = 0;
    virtual void clear() = 0;
    virtual void repaint() {}
};

// A plain in-memory tree.
class TMemoryTreeNode : public TTreeNode {
public:
    QString text;
    THMIItem* data = nullptr;
    int imageIndex = 0;
    bool expanded = false;
    TMemoryTreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TMemoryTreeNode>> children;
};

class TMemoryTreeView : public IItemTreeView {
public:
    TTreeNode* addChild(TTreeNode* parent, const QString& text, THMIItem* data, int imageIndex) override;
    void setText(TTreeNode* node, const QString& text) override;
    QString text(TTreeNode* node) const override;
    THMIItem* data(TTreeNode* node) const override;
    void deleteNode(TTreeNode* node) override;
    void deleteChildren(TTreeNode* node) override;
    void expand(TTreeNode* node, bool recursive) override;
    void sortChildren(TTreeNode* node, bool recursive) override;
    void clear() override;

    const std::vector<std::unique_ptr<TMemoryTreeNode>>& topLevel() const { return FRoots; }
    // Indented outline of the tree ("text" lines, two blanks per level), for tests and listings.
    QString dump() const;

private:
    std::vector<std::unique_ptr<TMemoryTreeNode>> FRoots;
};
