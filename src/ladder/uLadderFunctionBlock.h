#pragma once
// Function blocks: a call of a block from the function-block catalogue, with
// its pins. A block is Cols x Rows cells; it has (Cols - 2) x Rows x 2 pin
// slots: slots 0 .. Rows - 1 are the input pins (left side, top to bottom),
// slots Rows .. 2 x Rows - 1 the output pins (right side). Slots may be empty.
#include "ladder/uLadderNode.h"

class TLadderPin {
public:
    explicit TLadderPin(const QString& APinName = QString(), PLadderVar APinVar = nullptr)
        : FPinName(APinName), FPinVar(std::move(APinVar))
    {
    }
    QString FPinName;
    PLadderVar FPinVar;

    const QString& PinName() const { return FPinName; }
    const PLadderVar& PinVar() const { return FPinVar; }
    // The same name and a clone of the variable.
    std::unique_ptr<TLadderPin> Clone() const;
};

class TLadderPinList {
public:
    TLadderPinList() = default;
    TLadderPinList(const TLadderPinList&) = delete;
    TLadderPinList& operator=(const TLadderPinList&) = delete;

    int Count() const { return int(FList.size()); }
    // The pin in a slot, or null (empty slot, or outside the list).
    TLadderPin* Items(int ASlot) const;
    TLadderPin* operator[](int ASlot) const { return Items(ASlot); }
    // Puts a pin into a slot (replacing the one there), growing the list as needed.
    void Put(int ASlot, std::unique_ptr<TLadderPin> APin);
    void Clear() { FList.clear(); }
    // Deep copy of another list (pins cloned).
    void Assign(const TLadderPinList& ASource);

private:
    std::vector<std::unique_ptr<TLadderPin>> FList;
};

class TLadderFunctionBlock : public TLadderBlock {
public:
    // Largest Rows a ladder file may give a block.
    static constexpr int MaxRows = 64;

    int Cols = 3;
    int Rows = 2;
    QString DisplayName;
    QString Category;
    QString FunctionName;
    TLadderPinList PinList;
    bool ScanIO = false;

    int PinSlotCount() const;
    TLadderPin* InputPin(int i) const { return i >= 0 && i < Rows ? PinList.Items(i) : nullptr; }
    TLadderPin* OutputPin(int i) const { return i >= 0 && i < Rows ? PinList.Items(Rows + i) : nullptr; }

    // ---- catalogue and code generation (uFunctionBlocks, uLadderBuilder) -------
    // Takes the description in section Section of a category's INI: the
    // names, Rows (at most MaxRows), ScanIO from Type, and a new pin without
    // variable for every non-blank "Pin%d" (cut at "//"); Cols stays.
    void ReadIni(const TIniObject& IniFile, const QString& ACategory, const QString& Section);
    PBuilder Builder(TLadderCompiler& ACompiler) const override;

    int RowCount() const override { return Rows; }
    int ColCount() const override { return Cols; }
    void setRowCount(int ARows) override { Rows = ARows; }
    void setColCount(int ACols) override { Cols = ACols; }
    std::unique_ptr<TLadderNode> CreateNode() const override { return std::make_unique<TLadderFunctionBlock>(); }
    std::unique_ptr<TLadderNode> Clone() const override;
    QString getXMLType() const override { return QStringLiteral("Function"); }
    void WriteData(TLadderWriter& AWriter) const override;
    void ReadData(const TXMLNode& ANode, TLadderReader& AReader) override;
    // Middle column: the block's name and function; first and last column:
    // the variable of the pin in that row (none for constants).
    QString CellVarName(int ACol, int ARow) const override;
    int VarNameMaxLen() const override;
    void SearchTag(const QString& sName, TFindOptions Options, QList<QPoint>& AHits) const override;
    bool IsRungElement() const override { return true; }

    // ---- painting --------------------------------------------------------------
    // The power line through the first row, the box over the middle columns
    // with the block's name and the pin names, and the pins' variables
    // outside the box.
    void Paint(QPainter& Canvas, const QRect& AView) const override;

private:
    // The grid cell that shows the pin in a slot.
    QPoint PinCell(int ASlot) const;
};
