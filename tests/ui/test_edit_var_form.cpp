// The tag editor as the user fills it in: the object is shown, its fields set
// and its OK (accept) or Cancel (reject) called directly.
#include "TestInstall.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uIOItem.h"
#include "ui/uEditVarForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// A series with a type-code list that names one code twice and marks a line with "*".
const QByteArray TestTypeCodes = "[EqSettings]\r\nTST-1_AI=Inputs\r\n\r\n"
                                 "[Inputs]\r\n08 +/-10V\r\n0a*3 +/-1V\r\n0A second range\r\n0D 0~20mA\r\n\r\n"
                                 "[TST-1_AO]\r\n32 0~10V\r\n31 4~20mA\r\n";

// Fixture that writes type codes for TST_series, sets a panel type, and fills tag, the object the
// editor works on.
class EditVarFormTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The tests expect the editor to find codes for series TST_series and model TST-1 in this
        // file.
        WriteTestFile(install->bin() + "Modules/TST_series/aio_type_code.ini", TestTypeCodes);
        Tdm().SetPadType("ZNT-7000", hoPortrait);  // CPU type 4: the source type is offered
        tag.IOName = "Level";
        tag.IOType = ioAI;
        tag.SourceType = 2;  // int16
        tag.RangeType = "0D";
        tag.GainCode = 1;
        tag.DefaultValue = 7;
        tag.IOComment = "tank";
        tag.IOBinding = "Other";
    }

    // A shown editor on tag.
    std::unique_ptr<TEditVarForm> open(const QString& series = QString(), const QString& model = QString(),
                                       bool nameEditable = true)
    {
        auto form = std::make_unique<TEditVarForm>(nullptr, Tdm());
        // The editor works on tag itself. OK writes the fields into it, and the tests read them
        // back afterwards.
        form->setLadderVar(&tag);
        form->sDeviceSeries = series;
        form->sModelName = model;
        form->AllowChangeTagName = nameEditable;
        form->show();
        return form;
    }
    // A missing widget is recorded as a test failure, but null is still returned.
    template <typename W>
    static W* child(const QWidget& form, const char* name)
    {
        W* w = form.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    template <typename W>
    static W* byAccessibleName(const QWidget& form, const QString& name)
    {
        for (W* w : form.findChildren<W*>())
            if (w->accessibleName() == name)
                return w;
        return nullptr;
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList r;
        for (int i = 0; i < box->count(); ++i)
            r << box->itemText(i);
        return r;
    }

    TIOItem tag;
};

// The editor shows each field of the tag. The type and binding are read-only, and the comment is
// limited to 60 characters.
TEST_F(EditVarFormTest, ShowsTheTagWithTheLanguageCaptions)
{
    auto form = open();
    EXPECT_EQ(form->windowTitle(), LangStr("EditTag.EditTag"));
    EXPECT_EQ(child<QLineEdit>(*form, "edName")->text(), "Level");
    EXPECT_EQ(child<QLineEdit>(*form, "edIOType")->text(), "AI");
    EXPECT_TRUE(child<QLineEdit>(*form, "edIOType")->isReadOnly());
    EXPECT_TRUE(child<QLineEdit>(*form, "edBinding")->isReadOnly());
    EXPECT_EQ(child<QLineEdit>(*form, "edBinding")->text(), "Other");
    EXPECT_EQ(child<QSpinBox>(*form, "edDefault")->value(), 7);
    EXPECT_EQ(child<QComboBox>(*form, "cbSourceType")->currentText(), "int16");
    EXPECT_EQ(child<QLineEdit>(*form, "edComment")->maxLength(), 60);
    EXPECT_TRUE(child<QLineEdit>(*form, "edName")->isEnabled());
}

// Each bad name leaves the dialog open with one warning. Nothing is written, not even the changed
// comment. Names with spaces, punctuation, a leading digit, or non-ASCII letters or digits are all
// rejected.
TEST_F(EditVarFormTest, BadNamesKeepTheDialogOpenWithTheMessage)
{
    // The three language texts, an empty line after the first.
    const QString message = "The name is not valid.\n\n"
                            "A name may contain only the letters A-Z and a-z, the digits 0-9 and the underscore (_),\n"
                            "and it must not begin with a digit.";
    for (const char* bad : {"", "1abc", "9", "a b", " a", "abc ", "Tank-1", "x.y", "a$", "tab\there", "F\u00fcll",
                            "x\u0663", "\u00c4rger"}) {
        SCOPED_TRACE(bad);
        dialogs.calls.clear();
        auto form = open();
        child<QLineEdit>(*form, "edName")->setText(QString::fromUtf8(bad));
        child<QLineEdit>(*form, "edComment")->setText("changed");
        form->accept();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Rejected);
        EXPECT_EQ(dialogs.texts("warning"), QStringList{message});
        EXPECT_EQ(tag.IOName, "Level");
        EXPECT_EQ(tag.IOComment, "tank");
    }
}

// Typing into the number fields keeps only the digits and a leading minus, so "1.5" becomes 15 and
// "4e2" becomes 42. The user-defined series makes the address field available.
TEST_F(EditVarFormTest, TheNumberFieldsTakeIntegersOnly)
{
    const std::vector<std::pair<QString, int>> cases = {{"12x", 12}, {"-3a4", -34}, {"1.5", 15}, {"4e2", 42}};
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed.toStdString());
        auto form = open("User_Define(MRTUM)", "M");
        for (const char* field : {"edDefault", "edAddress"}) {
            QSpinBox* box = child<QSpinBox>(*form, field);
            box->clear();
            QTest::keyClicks(box, typed);
        }
        form->accept();
        EXPECT_EQ(tag.DefaultValue, stored);
        EXPECT_EQ(tag.Address, stored);
        EXPECT_TRUE(dialogs.texts("warning").isEmpty());
    }
}

// Names of letters, digits and underscores that do not start with a digit are accepted and
// written.
TEST_F(EditVarFormTest, GoodNamesAreWritten)
{
    for (const char* good : {"a", "_1", "Tank_01", "ABC_xyz_9"}) {
        SCOPED_TRACE(good);
        auto form = open();
        // As the end-to-end test drives it: the field and the button by their accessible names.
        QLineEdit* name = byAccessibleName<QLineEdit>(*form, "Name");
        ASSERT_NE(name, nullptr);
        name->clear();
        QTest::keyClicks(name, good);
        QPushButton* ok = byAccessibleName<QPushButton>(*form, "OK");
        ASSERT_NE(ok, nullptr);
        ok->click();
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(tag.IOName, good);
    }
    EXPECT_TRUE(dialogs.texts("warning").isEmpty());
}

// OK writes the edited fields. The binding and the type cannot be edited and stay as they were,
// and uint16 is stored as source type 3.
TEST_F(EditVarFormTest, WritesTheEditedFields)
{
    tag.IOType = ioDO;
    auto form = open("User_Define(MTCPM)", "Any");
    child<QLineEdit>(*form, "edName")->setText("Pump");
    child<QSpinBox>(*form, "edAddress")->setValue(40001);
    child<QSpinBox>(*form, "edDefault")->setValue(-5);
    child<QLineEdit>(*form, "edComment")->setText("main pump");
    child<QCheckBox>(*form, "cbForceWrite")->setChecked(true);
    child<QComboBox>(*form, "cbSourceType")->setCurrentText("uint16");
    form->accept();
    EXPECT_EQ(tag.IOName, "Pump");
    EXPECT_EQ(tag.IOType, ioDO);
    EXPECT_EQ(tag.Address, 40001);
    EXPECT_EQ(tag.DefaultValue, -5);
    EXPECT_EQ(tag.IOComment, "main pump");
    EXPECT_EQ(tag.IOBinding, "Other");
    EXPECT_EQ(tag.ConstDefine, 0);
    EXPECT_EQ(tag.ForceWrite, 1);
    EXPECT_EQ(tag.SourceType, 3);
}

// For a digital tag the code and gain lists are hidden, and OK stores gain code 3 and an empty
// type code.
TEST_F(EditVarFormTest, ADigitalTagStoresGainCodeThreeAndNoTypeCode)
{
    tag.IOType = ioDI;
    auto form = open("TST_series", "TST-1");
    EXPECT_FALSE(child<QComboBox>(*form, "cbRangeType")->isVisible());
    EXPECT_FALSE(child<QComboBox>(*form, "cbGain")->isVisible());
    form->accept();
    EXPECT_EQ(tag.GainCode, 3);
    EXPECT_EQ(tag.RangeType, "");
}

// For an analog tag of a known model, the lists come from the type-code file. Text from "*" up to
// the space is dropped, so "0a*3 +/-1V" shows as "0a +/-1V". Gain code 1 shows as "10".
TEST_F(EditVarFormTest, AnAnalogTagChoosesFromItsModelsTypeCodes)
{
    struct Case {
        TIOType type;
        QString rangeType;
        QStringList codes;
        QString shown;  // the selected line at show
    };
    const QStringList inputs = {"08 +/-10V", "0a +/-1V", "0A second range", "0D 0~20mA"};
    const std::vector<Case> cases = {
        {ioAI, "0D", inputs, "0D 0~20mA"},
        {ioAI, "0A", inputs, "0A second range"},  // the last line with the code, ignoring case
        {ioAI, "FF", inputs, "08 +/-10V"},        // no line with the code: the first
        {ioAO, "31", {"32 0~10V", "31 4~20mA"}, "31 4~20mA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rangeType.toStdString());
        tag.IOType = c.type;
        tag.RangeType = c.rangeType;
        tag.GainCode = 1;
        auto form = open("TST_series", "TST-1");
        QComboBox* codes = child<QComboBox>(*form, "cbRangeType");
        QComboBox* gain = child<QComboBox>(*form, "cbGain");
        EXPECT_TRUE(codes->isVisible());
        EXPECT_TRUE(gain->isVisible());
        EXPECT_EQ(items(codes), c.codes);
        EXPECT_EQ(codes->currentText(), c.shown);
        EXPECT_EQ(gain->currentText(), "10");
        codes->setCurrentIndex(codes->count() - 1);
        gain->setCurrentIndex(5);
        form->accept();
        // The stored type code is the first two characters of the chosen line.
        EXPECT_EQ(tag.RangeType, c.codes.last().left(2));
        EXPECT_EQ(tag.GainCode, 5);
    }
}

// Without a series, a model found in the file, and an AI or AO type, no codes are offered, and
// gain code 1 shows as "1,000".
TEST_F(EditVarFormTest, TypeCodesNeedSeriesModelAndAnAnalogType)
{
    struct Case {
        TIOType type;
        QString series, model;
    };
    const std::vector<Case> cases = {
        {ioAI, "", ""}, {ioAI, "TST_series", ""}, {ioAI, "", "TST-1"}, {ioAIO, "TST_series", "TST-1"},
        {ioAI, "TST_series", "Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.series + "/" + c.model).toStdString());
        tag.IOType = c.type;
        tag.GainCode = 1;
        tag.RangeType = "0D";
        auto form = open(c.series, c.model);
        EXPECT_FALSE(child<QComboBox>(*form, "cbRangeType")->isVisible());
        EXPECT_EQ(child<QComboBox>(*form, "cbGain")->currentText(), "1,000");
    }
}

// A constant tag shows force-write cleared and disabled, and OK stores 0 even though the tag held
// 1.
TEST_F(EditVarFormTest, AConstantTagIsNeverForceWritten)
{
    tag.ConstDefine = 1;
    tag.ForceWrite = 1;
    auto form = open();
    QCheckBox* force = child<QCheckBox>(*form, "cbForceWrite");
    EXPECT_FALSE(force->isChecked());
    EXPECT_FALSE(force->isEnabled());
    form->accept();
    EXPECT_EQ(tag.ConstDefine, 1);
    EXPECT_EQ(tag.ForceWrite, 0);
}

TEST_F(EditVarFormTest, ClickingConstantLocksForceWriteAndUnclickingFreesIt)
{
    auto form = open();
    QCheckBox* constant = child<QCheckBox>(*form, "cbConstDefine");
    QCheckBox* force = child<QCheckBox>(*form, "cbForceWrite");
    force->setChecked(true);
    // The click lands near the left edge, at mid-height, where the check box indicator sits.
    QTest::mouseClick(constant, Qt::LeftButton, {}, QPoint(4, constant->height() / 2));
    ASSERT_TRUE(constant->isChecked());
    EXPECT_FALSE(force->isChecked());
    EXPECT_FALSE(force->isEnabled());
    QTest::mouseClick(constant, Qt::LeftButton, {}, QPoint(4, constant->height() / 2));
    EXPECT_TRUE(force->isEnabled());
}

// A source type missing from the list shows no selection and is kept on OK. A type picked from the
// list replaces it, and int32 is stored as 0.
TEST_F(EditVarFormTest, AnUnofferedSourceTypeShowsNoChoiceAndIsKept)
{
    tag.SourceType = 1;  // uint32
    auto form = open();
    EXPECT_EQ(child<QComboBox>(*form, "cbSourceType")->currentIndex(), -1);
    form->accept();
    EXPECT_EQ(tag.SourceType, 1);

    tag.SourceType = 1;
    form = open();
    child<QComboBox>(*form, "cbSourceType")->setCurrentText("int32");
    form->accept();
    EXPECT_EQ(tag.SourceType, 0);
}

// On this panel type the source type is hidden, and OK keeps the stored 2.
TEST_F(EditVarFormTest, TheSourceTypeIsHiddenForCpuTypeThree)
{
    Tdm().SetPadType("ZNT-4300", hoPortrait);
    auto form = open();
    EXPECT_FALSE(child<QComboBox>(*form, "cbSourceType")->isVisible());
    form->accept();
    EXPECT_EQ(tag.SourceType, 2);
}

// The address field is shown for the user-defined master series, in any letter case, but not for
// the slave one or other series.
TEST_F(EditVarFormTest, TheAddressIsShownForUserDefinedSeriesOnly)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {"User_Define(MRTUM)", true}, {"user_define(mtcpm)", true}, {"User_Define(MASCM)", true},
        {"User_Define(MTCPS)", false}, {"TST_series", false}, {"", false},
    };
    for (const auto& [series, shown] : cases) {
        SCOPED_TRACE(series.toStdString());
        auto form = open(series, "M");
        EXPECT_EQ(child<QSpinBox>(*form, "edAddress")->isVisible(), shown);
    }
}

// An editable name gets the focus. A locked name is disabled, and the default-value field gets the
// focus instead.
TEST_F(EditVarFormTest, TheNameTakesTheFocusUnlessItIsLocked)
{
    for (const bool editable : {true, false}) {
        SCOPED_TRACE(editable);
        auto form = open(QString(), QString(), editable);
        EXPECT_EQ(child<QLineEdit>(*form, "edName")->isEnabled(), editable);
        EXPECT_EQ(form->focusWidget(), editable ? static_cast<QWidget*>(child<QLineEdit>(*form, "edName"))
                                                : child<QSpinBox>(*form, "edDefault"));
    }
}

// Cancel writes nothing, not even the gain code 3 that OK would store for a digital tag.
TEST_F(EditVarFormTest, CancelChangesNothing)
{
    tag.IOType = ioDI;
    tag.ForceWrite = 1;
    const QString before = tag.ElementText();
    auto form = open("User_Define(MRTUM)", "M");
    child<QLineEdit>(*form, "edName")->setText("Other");
    child<QLineEdit>(*form, "edComment")->setText("x");
    child<QSpinBox>(*form, "edAddress")->setValue(9);
    child<QCheckBox>(*form, "cbConstDefine")->setChecked(true);
    form->reject();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(tag.ElementText(), before);
    EXPECT_EQ(tag.GainCode, 1);
}

// With no tag set, OK neither writes nor closes.
TEST_F(EditVarFormTest, OkWithoutATagDoesNothing)
{
    TEditVarForm form(nullptr, Tdm());
    form.show();
    form.accept();
    EXPECT_TRUE(form.isVisible());
}

} // namespace
