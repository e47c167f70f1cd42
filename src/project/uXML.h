#pragma once
// A minimal element reader over Qt's XML stream parser. Children are the
// element's child elements in document order (text, comments and processing
// instructions are not children). Absent attributes read as the empty text.
// A node keeps its document alive, so it stays valid after the TXML that
// loaded it is gone (the free functions XMLLoad/XMLLoadRung rely on that).
//
// The document is held compactly: element and attribute names once each,
// every attribute value and text in one shared buffer, elements, attributes
// and child lists in flat arrays. A DOM tree costs kilobytes an element (a
// hash table per attribute map); a project of a million tags would not fit
// in memory as one.
#include <QByteArray>
#include <QString>
#include <memory>

struct TXMLTree;

class TXMLNode {
public:
    TXMLNode() = default;

    bool Ok() const { return FTree != nullptr; }
    int Count() const;              // number of child elements
    int AttrCount() const;
    QString attrName(int index) const;  // in document order; "" when out of range
    // The node's XML text: its attributes, its own text, then its children.
    QString XML() const;
    QString tagName() const;
    // The element's own character data (CDATA included), without the
    // whitespace-only runs that stand between elements.
    QString text() const;
    int line() const;               // line of the start tag; 0 for an empty node
    TXMLNode child(int index) const;  // empty node when out of range
    TXMLNode operator[](int index) const { return child(index); }
    QString attr(const QString& name) const;  // "" when absent
    QString operator[](const QString& name) const { return attr(name); }
    bool hasAttr(const QString& name) const;
    // True when the element name equals name ignoring case.
    bool is(const QString& name) const;

private:
    friend class TXML;
    TXMLNode(std::shared_ptr<const TXMLTree> tree, int index) : FTree(std::move(tree)), FIndex(index) {}
    // The index of the attribute called name, or -1.
    int findAttr(const QString& name) const;

    std::shared_ptr<const TXMLTree> FTree;
    int FIndex = -1;
};

// Attribute as an integer: absent, empty or not a number gives def.
int AttrInt(const TXMLNode& node, const QString& name, int def = 0);

// Hostile input: before the parser sees a text, it is checked, and it is
// treated as unparsable (empty node, errorMessage() set) when
// - it has a document type declaration with an internal subset (entity or
//   attribute-list declarations: "billion laughs" and quadratic entity
//   blow-ups; a project, ladder or template file never has one; external
//   entities are never loaded by the parser anyway);
// - an element is nested deeper than MaxDepth levels, or
// - a start tag carries more than MaxAttributes attributes
// (Qt's parser is quadratic in both: 40000 levels or 100000 attributes take
// 6 to 20 seconds; within the limits a hostile 1 MB file parses in ~0.5 s.
// Real files stay far below: project files nest < 10 levels with < 30
// attributes an element). The message then says which limit was passed;
// for text that does not parse it gives the parser's reason with line and
// column.
class TXML {
public:
    static constexpr int MaxDepth = 256;
    static constexpr int MaxAttributes = 256;

    // Reads the file (decoded by its byte-order mark), removes the first
    // "<!--" ... "-->" span when "<!--" comes before the first "-->", parses
    // the rest and returns the document element; empty when it does not parse.
    // Throws EFileError when the file cannot be read.
    TXMLNode load(const QString& fileName);
    // Parses the text as a document (no comment removal).
    TXMLNode loadRung(const QString& text);
    // The same for text already in memory: lines rejoined with CR LF plus a
    // final CR LF, then comment removal as in load.
    TXMLNode loadText(QString text);
    // The file's bytes: decoded as load decodes them, then loadText.
    TXMLNode loadBytes(const QByteArray& bytes);
    QString errorMessage() const { return FError; }

private:
    TXMLNode parse(QString text);

    QString FError;
};

// Both escapers also drop the characters that XML 1.0 cannot carry at all
// (control characters other than tab, CR and LF; U+FFFE, U+FFFF), which would
// otherwise make the written file unreadable.
// Escapes "&" first, then "<", ">", the double quote and the apostrophe.
QString XMLEscape(const QString& text);
// Escapes the characters that would break a double-quoted attribute value:
// "&", "<", ">" and the double quote (the apostrophe stays); tab, CR and LF
// become "&#9;", "&#13;", "&#10;" so that they survive attribute-value
// normalisation when read back.
QString XMLEscapeAttr(const QString& text);
// XMLEscape for an attribute value: the apostrophe escaped as well, tab, CR
// and LF as character references.
QString XMLEscapeValue(const QString& text);

TXMLNode XMLLoad(const QString& fileName);
TXMLNode XMLLoadRung(const QString& text);
