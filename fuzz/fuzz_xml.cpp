// libFuzzer target for the XML element reader: the bytes of a
// project, ladder or template file go through the same path as TXML::load
// (decoding by byte-order mark, line rejoining, first-comment removal, the
// hostile-input guard, QXmlStreamReader), and through loadRung; the resulting tree
// is walked the way the readers walk it.
#include "project/uXML.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

volatile std::size_t gSink;  // keeps the reads from being optimised away

void walk(const TXMLNode& root, std::size_t& sum)
{
    if (!root.Ok())
        return;
    sum += root.XML().size();
    // Iterative: the tree may be as deep as the guard allows.
    std::vector<TXMLNode> stack{root};
    std::size_t visited = 0;
    while (!stack.empty() && visited < 100000) {
        const TXMLNode node = std::move(stack.back());
        stack.pop_back();
        ++visited;
        sum += node.tagName().size();
        sum += node.is(QStringLiteral("Rung")) ? 1 : 0;
        sum += node.text().size() + std::size_t(node.line());
        const int attrCount = node.AttrCount();
        for (int i = 0; i < attrCount; ++i) {
            const QString name = node.attrName(i);
            sum += node[name].size();
            sum += std::size_t(AttrInt(node, name, -1));
        }
        sum += node["Name"].size() + node.hasAttr(QStringLiteral("Type"));
        sum += std::size_t(AttrInt(node, QStringLiteral("NO")));
        const int count = node.Count();
        for (int i = count - 1; i >= 0; --i)
            stack.push_back(node[i]);
        sum += node[count].Ok() ? 1 : 0;  // out of range: empty node
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    std::size_t sum = 0;
    {
        TXML xml;
        walk(xml.loadBytes(bytes), sum);
        sum += xml.errorMessage().size();
    }
    // The rung/clipboard path: the text as it stands, no comment removal.
    walk(XMLLoadRung(QString::fromUtf8(bytes)), sum);
    gSink = sum;
    return 0;
}
