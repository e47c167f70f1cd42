#pragma once
// The manual channel import: ranges of coils, discrete inputs, holding and
// input registers, each with a start address and a count, added to the
// device dialog's tag table on OK together with the device's registers.
#include "project/uConsts.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TDataModule;
class TDeviceTagTable;
struct TIoRange;

class TDeviceIoForm : public QDialog {
public:
    TDeviceIoForm(QWidget* parent, TDataModule& dm, TDeviceTagTable& table);

    // 0: protocol addresses, 1: PLC addresses. Switching moves every start address by one.
    int BaseAddress() const { return FBase; }
    void setBaseAddress(int base);
    // A row of a type (after the last row of that type) and its removal.
    void addRow(TIOType type);
    void deleteRow(int row);
    QTableWidget* grid() const { return FGrid; }
    QList<TIoRange> Ranges() const;

    // Adds the channels and registers to the table; a negative start address
    // or count keeps the dialog open with a message.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void loadCaptions();
    void insertRow(int at, TIOType type);

    TDataModule& FDm;
    TDeviceTagTable& FTable;
    int FBase = 0;
    QTableWidget* FGrid = nullptr;
    QRadioButton* rbBase0 = nullptr;
    QRadioButton* rbBase1 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;
};
