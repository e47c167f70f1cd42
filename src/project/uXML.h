#pragma once
// A minimal element reader over the DOM parser. Children are the element's
// child elements in document order (text, comments and processing
// instructions are not children). Absent attributes read as the empty text.
// A node keeps its document alive, so it stays valid after the TXML that
// loaded it is gone (the free functions XMLLoad/XMLLoadRung rely on that).
#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <memory>

class TXMLNode {
public:
    TXMLNode() = default;
    explicit TXMLNode(const QDomElement& node);

    bool Ok() const { return !FNode.isNull(); }
    int Count() const;              // number of child elements
    int AttrCount() const;
    QString XML() const;            // the node's XML text
    QString tagName() const;
    TXMLNode child(int index) const;  // empty node when out of range
    TXMLNode operator[](int index) const { return child(index); }
    QString attr(const QString& name) const;  // "" when absent
    QString operator[](const QString& name) const { return attr(name); }
    bool hasAttr(const QString& name) const;
    // True when the element name equals name ignoring case.
    bool is(const QString& name) const;
    const QDomElement& node() const { return FNode; }

private:
    friend class TXML;
    TXMLNode(const QDomElement& node, const QDomDocument& doc) : FNode(node), FDoc(doc) {}
    const QList<QDomElement>& children() const;

    QDomElement FNode;
    QDomDocument FDoc;  // keeps the tree alive
    // Child elements, collected on first use (shared by copies of the node).
    mutable std::shared_ptr<const QList<QDomElement>> FChildren;
};

// Attribute as an integer: absent, empty or not a number gives def.
int AttrInt(const TXMLNode& node, const QString& name, int def = 0);

// Hostile input: before the DOM parser sees a text, it is checked, and it is
// treated as unparsable (empty node, errorMessage() set) when
// - it has a document type declaration with an internal subset (entity or
//   attribute-list declarations: "billion laughs" and quadratic entity
//   blow-ups; a project, ladder or template file never has one; external
//   entities are never loaded by QDomDocument anyway);
// - an element is nested deeper than MaxDepth levels, or
// - a start tag carries more than MaxAttributes attributes
// (Qt's parsers are quadratic in both: 40000 levels or 100000 attributes take
// 6 to 20 seconds; within the limits a hostile 1 MB file parses in ~0.5 s.
// Real files stay far below: project files nest < 10 levels with < 30
// attributes an element).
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
    TXMLNode loadText(const QString& text);
    // The file's bytes: decoded as load decodes them, then loadText.
    TXMLNode loadBytes(const QByteArray& bytes);
    QString errorMessage() const { return FError; }

private:
    TXMLNode parse(const QString& text);

    QDomDocument FDOM;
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

TXMLNode XMLLoad(const QString& fileName);
TXMLNode XMLLoadRung(const QString& text);
