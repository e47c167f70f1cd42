#pragma once
// A minimal element reader over the DOM parser. Children are the element's
// child elements in document order (text, comments and processing
// instructions are not children). Absent attributes read as the empty text.
#include <QDomDocument>
#include <QDomElement>
#include <QString>

class TXMLNode {
public:
    TXMLNode() = default;
    explicit TXMLNode(const QDomElement& node) : FNode(node) {}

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
    QDomElement FNode;
};

// Attribute as an integer: absent, empty or not a number gives def.
int AttrInt(const TXMLNode& node, const QString& name, int def = 0);

class TXML {
public:
    // Reads the file (decoded by its byte-order mark), removes the first
    // "<!--" ... "-->" span when "<!--" comes before the first "-->", parses
    // the rest and returns the document element; empty when it does not parse.
    // Throws EFileError when the file cannot be read.
    TXMLNode load(const QString& fileName);
    // Parses the text as a document (no comment removal).
    TXMLNode loadRung(const QString& text);
    // The same for text already in memory (comment removal as in load).
    TXMLNode loadText(const QString& text);
    QString errorMessage() const { return FError; }

private:
    QDomDocument FDOM;
    QString FError;
};

// Escapes "&" first, then "<", ">", the double quote and the apostrophe.
QString XMLEscape(const QString& text);
// Escapes the characters that would break a double-quoted attribute value:
// "&", "<", ">" and the double quote (the apostrophe stays).
QString XMLEscapeAttr(const QString& text);

TXMLNode XMLLoad(const QString& fileName);
TXMLNode XMLLoadRung(const QString& text);
