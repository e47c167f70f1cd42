#pragma once
// The leaves of the ladder tree: contacts, coils, jumps, the rails of a rung
// and comments. Each takes one grid cell.
#include "ladder/uLadderNode.h"

// Contact kinds: 0 normally open, 1 normally closed, 2 rising edge, 3 falling edge.
class TLadderContact : public TLadderNode {
public:
    static constexpr int KindCount = 4;
    qint32 ContactType = 0;

    void ToggleType() { ContactType = (ContactType + 1) % KindCount; }
    bool KeyPress(QChar Key) override;
    std::unique_ptr<TLadderNode> CreateNode() const override { return std::make_unique<TLadderContact>(); }
    std::unique_ptr<TLadderNode> Clone() const override;
    QString getXMLType() const override { return QStringLiteral("Contact"); }
    PBuilder Builder(TLadderCompiler& ACompiler) const override;
    void WriteData(TLadderWriter& AWriter) const override;
    void ReadData(const TXMLNode& ANode, TLadderReader& AReader) override;
    bool IsRungElement() const override { return true; }

    // ---- painting --------------------------------------------------------------
    void Paint(QPainter& Canvas, const QRect& AView) const override;
    // The symbol drawn for a kind (the key that sets it; blank for 0).
    static QString KindSymbol(qint32 AKind);
};

// Base of the outputs.
class TLadderOut : public TLadderNode {
public:
    bool IsRungElement() const override { return true; }
};

// Coil kinds: 0 output, 1 negated output, 2 set, 3 reset, 4 positive pulse, 5 negative pulse.
class TLadderCoil : public TLadderOut {
public:
    static constexpr int KindCount = 6;
    qint32 CoilType = 0;

    void ToggleType() { CoilType = (CoilType + 1) % KindCount; }
    bool KeyPress(QChar Key) override;
    bool ContainOut() const override { return true; }
    std::unique_ptr<TLadderNode> CreateNode() const override { return std::make_unique<TLadderCoil>(); }
    std::unique_ptr<TLadderNode> Clone() const override;
    QString getXMLType() const override { return QStringLiteral("Coil"); }
    PBuilder Builder(TLadderCompiler& ACompiler) const override;
    void WriteData(TLadderWriter& AWriter) const override;
    void ReadData(const TXMLNode& ANode, TLadderReader& AReader) override;

    // ---- painting --------------------------------------------------------------
    void Paint(QPainter& Canvas, const QRect& AView) const override;
    // The symbol drawn for a kind (the key that sets it; blank for 0).
    static QString KindSymbol(qint32 AKind);
};

// A jump to the rung that carries JumpLabel.
class TLadderJump : public TLadderOut {
public:
    QString JumpLabel;

    std::unique_ptr<TLadderNode> CreateNode() const override { return std::make_unique<TLadderJump>(); }
    // The copy jumps to the same label.
    std::unique_ptr<TLadderNode> Clone() const override;
    QString getXMLType() const override { return QStringLiteral("Jump"); }
    PBuilder Builder(TLadderCompiler& ACompiler) const override;
    void WriteData(TLadderWriter& AWriter) const override;
    void ReadData(const TXMLNode& ANode, TLadderReader& AReader) override;

    // ---- painting --------------------------------------------------------------
    void Paint(QPainter& Canvas, const QRect& AView) const override;
};

// The left rail of a rung; carries the rung's label. A copy has no label.
class TLadderRungHead : public TLadderNode {
public:
    QString RungLabel;

    // Index of the head's rung in the program, or -1.
    int RungIndex() const;
    std::unique_ptr<TLadderNode> CreateNode() const override { return std::make_unique<TLadderRungHead>(); }
    QString getXMLType() const override { return QStringLiteral("Head"); }
    void WriteData(TLadderWriter& AWriter) const override;
    void ReadData(const TXMLNode& ANode, TLadderReader& AReader) override;
    bool IsRungPart() const override { return true; }

    // ---- painting --------------------------------------------------------------
    void Paint(QPainter& Canvas, const QRect& AView) const override;
};

// The right rail of a rung.
class TLadderRungTail : public TLadderNode {
public:
    std::unique_ptr<TLadderNode> CreateNode() const override { return std::make_unique<TLadderRungTail>(); }
    QString getXMLType() const override { return QStringLiteral("Tail"); }
    void WriteData(TLadderWriter& AWriter) const override;
    bool IsRungPart() const override { return true; }

    // ---- painting --------------------------------------------------------------
    void Paint(QPainter& Canvas, const QRect& AView) const override;
};

// A comment line between rungs.
class TLadderComment : public TLadderNode {
public:
    QString CommentString;

    static std::unique_ptr<TLadderComment> CreateWithString(const QString& AText);
    std::unique_ptr<TLadderComment> CloneComment() const { return CreateWithString(CommentString); }
    std::unique_ptr<TLadderNode> CreateNode() const override { return std::make_unique<TLadderComment>(); }
    std::unique_ptr<TLadderNode> Clone() const override { return CloneComment(); }
    QString getXMLType() const override { return QStringLiteral("Comment"); }
    PBuilder Builder(TLadderCompiler& ACompiler) const override;
    void WriteData(TLadderWriter& AWriter) const override;
    void ReadData(const TXMLNode& ANode, TLadderReader& AReader) override;
    bool IsLadderEntry() const override { return true; }

    // ---- painting --------------------------------------------------------------
    void Paint(QPainter& Canvas, const QRect& AView) const override;
    // The text is not clipped: it runs on across the program's width.
    QRect PaintRect() const override;
};


// Attribute texts of a variable as the Contact and Pin elements carry them:
// VarType, then Default (constants) or VarName, both for a project tag of
// type Const; nothing without a variable.
QStringList LadderVarAttributes(const PLadderVar& AVar);
