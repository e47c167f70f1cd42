#pragma once
// The "APIs" tree of the event-code editor: the panel run time's functions in
// fifteen fixed groups, each leaf the C prototype of one function (the text a
// double click inserts).
#include <QString>
#include <vector>

struct TApiNode {
    QString Text;
    std::vector<TApiNode> Children;  // empty for a leaf
};

const std::vector<TApiNode>& EventCodeApiTree();
// Every leaf's function name (the word before its parameter list), for completion.
QStringList EventCodeApiNames();
