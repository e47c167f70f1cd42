// The manual channel import: its rows, the switch between protocol and PLC
// addresses, and what OK adds to the device dialog's table.
#include "TestInstall.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uDeviceTagTable.h"
#include "ui/uDeviceIoForm.h"

#include <QRadioButton>
#include <QTableWidget>

namespace {

// Fixture with a fresh empty tag table and a shown import dialog that writes into it.
class DeviceIoFormTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        table = std::make_unique<TDeviceTagTable>(Tdm());
        // The form keeps the table by reference. table is declared before form, so the form is
        // destroyed first.
        form = std::make_unique<TDeviceIoForm>(nullptr, Tdm(), *table);
        form->show();
    }
    // The rows as "type:start:count".
    std::string rows() const
    {
        QStringList r;
        const QTableWidget& g = *form->grid();
        for (int i = 0; i < g.rowCount(); ++i)
            r << g.item(i, 0)->text() + ":" + g.item(i, 1)->text() + ":" + g.item(i, 2)->text();
        return r.join(' ').toStdString();
    }
    // Writes through EditRole, as a cell edit would.
    void set(int row, int column, int value) { form->grid()->item(row, column)->setData(Qt::EditRole, value); }

    std::unique_ptr<TDeviceTagTable> table;
    std::unique_ptr<TDeviceIoForm> form;
};

} // namespace

// The dialog starts with one empty row per type, in the order DO DI AO AI, and column 3 names the
// register area. Switching the base between 0 and 1 shifts every start by one.
TEST_F(DeviceIoFormTest, RowsPerTypeAndTheAddressBase)
{
    EXPECT_EQ(rows(), "DO:0:0 DI:0:0 AO:0:0 AI:0:0");
    EXPECT_EQ(form->grid()->item(2, 3)->text(), "4X: Holding Registers, FC 3/6/16");
    set(1, 1, 10);
    // Each new row goes after the last row of its type: the DI row follows DI:10:0, and the DO row
    // follows the first DO.
    form->addRow(ioDI);
    form->addRow(ioDO);
    EXPECT_EQ(rows(), "DO:0:0 DO:0:0 DI:10:0 DI:0:0 AO:0:0 AI:0:0");
    form->findChild<QRadioButton*>("rbBase1")->click();
    EXPECT_EQ(form->BaseAddress(), 1);
    EXPECT_EQ(rows(), "DO:1:0 DO:1:0 DI:11:0 DI:1:0 AO:1:0 AI:1:0");
    // A row added under base 1 starts at the base, so it shows AI:1:0.
    form->addRow(ioAI);
    form->deleteRow(0);
    // An index past the last row removes nothing.
    form->deleteRow(99);
    EXPECT_EQ(rows(), "DO:1:0 DI:11:0 DI:1:0 AO:1:0 AI:1:0 AI:1:0");
    form->setBaseAddress(0);
    EXPECT_EQ(rows(), "DO:0:0 DI:10:0 DI:0:0 AO:0:0 AI:0:0 AI:0:0");
    EXPECT_TRUE(form->findChild<QRadioButton*>("rbBase0")->isChecked());
}

// AO start 40 with count 2, then base 1 shifts the start to 41. OK adds AO41 and AO42 at their
// addresses, plus support rows at address 0.
TEST_F(DeviceIoFormTest, OkAddsTheChannelsAndRegisters)
{
    set(2, 1, 40);
    set(2, 2, 2);
    form->setBaseAddress(1);
    form->accept();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    QStringList names;
    for (const TDeviceTagRow& r : table->Rows())
        names << r.TagName + "@" + QString::number(r.Address);
    EXPECT_EQ(names.join(' ').toStdString(), "AO41@41 AO42@42 ENABLE_AO@0 R_ACTION@0 W_ACTION@0 ERROR@0 "
                                             "ENABLE_DEVICE@0 ADDR_BASE@0");
    // ADDR_BASE is the last row, and its default value of 1 is the chosen base.
    EXPECT_EQ(table->Row(table->Count() - 1).DefaultValue, 1) << "ADDR_BASE holds the base";
}

// A count of -1 in the AI row is rejected with a message naming that row's register area. The
// dialog stays open and the table stays empty.
TEST_F(DeviceIoFormTest, ANegativeRangeKeepsTheDialogOpen)
{
    set(3, 2, -1);
    form->accept();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(dialogs.texts("warning"),
              QStringList{LangStr("ImportTags.ErrMsgInvalidRange", QString("3X: Input Registers, FC 4"))});
    EXPECT_EQ(table->Count(), 0);
}
