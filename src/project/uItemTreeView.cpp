/*
 * Implements the in-memory tree. Each node owns its children through a vector of unique_ptr,
 * FRoots owns the top-level nodes, and each node keeps a raw pointer to its parent so that
 * deleteNode can find the vector that owns it. Sorting, expanding and dumping all walk these
 * vectors recursively from a node or from FRoots.
 */
#include "project/uItemTreeView.h"

#include "project/uNameCompare.h"

#include <algorithm>

namespace {
// The cast is not checked, so every handle passed to this view must be a TMemoryTreeNode made by
// addChild.
TMemoryTreeNode* mem(TTreeNode* n) { return static_cast<TMemoryTreeNode*>(n); }

void sortNodes(std::vector<std::unique_ptr<TMemoryTreeNode>>& nodes, bool recursive)
{
    // A stable sort keeps names that differ only in case in their insertion order: "Tag" added
    // before "tag" stays first.
    std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) {
        return CompareNames(a->text, b->text) < 0;
    });
    if (recursive)
        for (auto& n : nodes)
            sortNodes(n->children, true);
}

void expandNode(TMemoryTreeNode* n, bool recursive)
{
    n->expanded = true;
    if (recursive)
        for (auto& c : n->children)
            expandNode(c.get(), true);
}

void dumpNodes(const std::vector<std::unique_ptr<TMemoryTreeNode>>& nodes, int depth, QString& out)
{
    for (const auto& n : nodes) {
        // Each level adds two blanks, so a grandchild's line starts with four.
        out += QString(depth * 2, QLatin1Char(' ')) + n->text + QLatin1Char('\n');
        dumpNodes(n->children, depth + 1, out);
    }
}
}

TTreeNode* TMemoryTreeView::addChild(TTreeNode* parent, const QString& text, THMIItem* data, int imageIndex)
{
    auto node = std::make_unique<TMemoryTreeNode>();
    node->text = text;
    node->data = data;
    node->imageIndex = imageIndex;
    node->parent = mem(parent);
    // The raw pointer is taken before the move, because node is empty after push_back.
    TMemoryTreeNode* raw = node.get();
    (parent ? mem(parent)->children : FRoots).push_back(std::move(node));
    return raw;
}

void TMemoryTreeView::setText(TTreeNode* node, const QString& text)
{
    if (node)
        mem(node)->text = text;
}

QString TMemoryTreeView::text(TTreeNode* node) const { return node ? mem(node)->text : QString(); }

THMIItem* TMemoryTreeView::data(TTreeNode* node) const { return node ? mem(node)->data : nullptr; }

void TMemoryTreeView::deleteNode(TTreeNode* node)
{
    if (!node)
        return;
    TMemoryTreeNode* n = mem(node);
    // Erasing the owning unique_ptr destroys the node and its whole subtree, so pointers to any of
    // them dangle afterwards.
    auto& siblings = n->parent ? n->parent->children : FRoots;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [n](const auto& p) { return p.get() == n; }),
                   siblings.end());
}

void TMemoryTreeView::deleteChildren(TTreeNode* node)
{
    if (node)
        mem(node)->children.clear();
}

void TMemoryTreeView::expand(TTreeNode* node, bool recursive)
{
    if (node)
        expandNode(mem(node), recursive);
}

void TMemoryTreeView::sortChildren(TTreeNode* node, bool recursive)
{
    // A null node sorts the top-level list.
    sortNodes(node ? mem(node)->children : FRoots, recursive);
}

void TMemoryTreeView::clear() { FRoots.clear(); }

QString TMemoryTreeView::dump() const
{
    QString out;
    dumpNodes(FRoots, 0, out);
    return out;
}
