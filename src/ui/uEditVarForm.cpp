/*
 * Builds the tag editor form. It loads one TIOItem into the fields the first time it is shown and,
 * on OK, checks the name and writes the fields back into the same item. Layout and captions are
 * built at construction. The loaders then show or hide the source-type, type-code, gain and
 * address rows per tag, based on the IO type, the device series and model, and the CPU type.
 * ConstDefine and ForceWrite are kept exclusive both on screen and in the item.
 */
#include "ui/uEditVarForm.h"

#include "project/ULang.h"
#include "project/uConsts.h"
#include "project/uDM.h"
#include "project/uIOItem.h"
#include "project/uPadDriver.h"
#include "project/uUserDialogs.h"
#include "ui/uDialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace {

// The source types offered; "uint32" is not among them.
const QStringList SourceTypeChoices = {QStringLiteral("int32"), QStringLiteral("int16"), QStringLiteral("uint16")};
// The gain is stored as its index (GainCode), so the order of this list is what gets saved; the
// texts are only for display.
const QStringList GainChoices = {QStringLiteral("1"),      QStringLiteral("10"),      QStringLiteral("100"),
                                 QStringLiteral("1,000"),  QStringLiteral("10,000"),  QStringLiteral("100,000")};
// Also used when a tag's GainCode lies outside the list.
const int InitialGain = 3;  // "1,000"

// Device series whose channels the user places at Modbus addresses.
const QStringList UserDefinedSeries = {QStringLiteral("User_Define(MRTUM)"), QStringLiteral("User_Define(MTCPM)"),
                                       QStringLiteral("User_Define(MASCM)")};

QLineEdit* NamedEdit(const QString& objectName, const QString& accessibleName, int maxLength)
{
    auto* edit = Named(new QLineEdit, objectName, accessibleName);
    edit->setMaxLength(maxLength);
    return edit;
}

// Takes the full qint32 range so a stored Address or DefaultValue is shown as it is instead of
// being clamped to the spin box's default range.
QSpinBox* IntegerEdit(const QString& objectName, const QString& accessibleName)
{
    auto* edit = Named(new QSpinBox, objectName, accessibleName);
    edit->setRange(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    return edit;
}

QComboBox* Choice(const QString& objectName, const QString& accessibleName, const QStringList& items)
{
    auto* box = Named(new QComboBox, objectName, accessibleName);
    box->addItems(items);
    return box;
}

// A type-code line marked with "*" as its third character loses the mark and
// the character after it ("0A*3 +/-1V" reads "0A +/-1V").
QString TypeCodeText(const QString& line)
{
    // A line without "*" at index 2 is returned unchanged, and so is any line shorter than three
    // characters.
    return line.mid(2, 1) == QLatin1String("*") ? line.left(2) + line.mid(4) : line;
}

// The last line whose code (first two characters) is rangeType ignoring case; 0 when none is.
int TypeCodeIndex(const QStringList& lines, const QString& rangeType)
{
    // The search runs backwards, so when a code repeats, the last line wins. Falling back to 0
    // selects the first entry instead of leaving no selection. Only the first two characters are
    // compared, so a rangeType longer than two characters never matches.
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (lines[i].left(2).compare(rangeType, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

// Only AI and AO tags get a suffix; the empty result for any other type makes loadTypeCodes skip
// the type-code lookup.
QString TypeCodeSuffix(TIOType type)
{
    switch (type) {
    case ioAI:
        return QStringLiteral("_AI");
    case ioAO:
        return QStringLiteral("_AO");
    default:
        return QString();
    }
}

void AddRow(QGridLayout& grid, QLabel* label, QWidget* field)
{
    // Each call appends on the grid's next row, so the rows appear in call order.
    const int row = grid.rowCount();
    label->setBuddy(field);
    grid.addWidget(label, row, 0);
    grid.addWidget(field, row, 1);
}

void SetRowVisible(QLabel* label, QWidget* field, bool visible)
{
    label->setVisible(visible);
    field->setVisible(visible);
}

} // namespace

// Captions are set here so the form has its texts even before the first showEvent reloads them.
TEditVarForm::TEditVarForm(QWidget* parent, TDataModule& dm) : QDialog(parent), FDm(dm)
{
    setObjectName(QStringLiteral("EditVarForm"));
    buildLayout();
    loadCaptions();
}

void TEditVarForm::buildLayout()
{
    edName = NamedEdit(QStringLiteral("edName"), QStringLiteral("Name"), 256);
    edIOType = NamedEdit(QStringLiteral("edIOType"), QStringLiteral("IO Type"), 20);
    // The IO type is only shown; writeTag reads it back from this text through IOTypeFromName.
    edIOType->setReadOnly(true);
    edAddress = IntegerEdit(QStringLiteral("edAddress"), QStringLiteral("Address"));
    edDefault = IntegerEdit(QStringLiteral("edDefault"), QStringLiteral("Default"));
    edBinding = NamedEdit(QStringLiteral("edBinding"), QStringLiteral("Binding"), 256);
    edBinding->setReadOnly(true);
    edComment = NamedEdit(QStringLiteral("edComment"), QStringLiteral("Comment"), 60);
    cbConstDefine = Named(new QCheckBox, QStringLiteral("cbConstDefine"), QStringLiteral("Constant"));
    cbForceWrite = Named(new QCheckBox, QStringLiteral("cbForceWrite"), QStringLiteral("Force write"));
    cbSourceType = Choice(QStringLiteral("cbSourceType"), QStringLiteral("Source type"), SourceTypeChoices);
    cbRangeType = Choice(QStringLiteral("cbRangeType"), QStringLiteral("Type code"), {});
    cbGain = Choice(QStringLiteral("cbGain"), QStringLiteral("Gain"), GainChoices);
    cbGain->setCurrentIndex(InitialGain);
    // clicked fires only on user clicks, not on setChecked, so loadTag calls applyConstantRule
    // itself after loading.
    connect(cbConstDefine, &QCheckBox::clicked, this, [this] { applyConstantRule(); });

    // The labels start empty and get their texts from loadCaptions.
    for (QLabel** label : {&lbName, &lbIOType, &lbAddress, &lbDefault, &lbBinding, &lbComment, &lbSourceType,
                           &lbRangeType, &lbGain})
        *label = new QLabel;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(edName, 1);
    nameRow->addWidget(Named(new QLabel(QStringLiteral("('A'...'Z', 'a'...'z', '0'...'9', '_')")),
                             QStringLiteral("lbNameHint"), QString()));
    auto* grid = new QGridLayout;
    // The name row is a layout rather than a widget, so it is placed by hand instead of through
    // AddRow.
    lbName->setBuddy(edName);
    grid->addWidget(lbName, 0, 0);
    grid->addLayout(nameRow, 0, 1);
    AddRow(*grid, lbIOType, edIOType);
    AddRow(*grid, lbAddress, edAddress);
    AddRow(*grid, lbDefault, edDefault);
    AddRow(*grid, lbBinding, edBinding);
    AddRow(*grid, lbComment, edComment);
    AddRow(*grid, lbSourceType, cbSourceType);
    AddRow(*grid, lbRangeType, cbRangeType);
    AddRow(*grid, lbGain, cbGain);
    // The check boxes carry their own captions, so they sit in the field column with no label.
    grid->addWidget(cbConstDefine, grid->rowCount(), 1);
    grid->addWidget(cbForceWrite, grid->rowCount(), 1);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(CreateLangOkCancel(*this));
}

void TEditVarForm::loadCaptions()
{
    // Every key gets the prefix "EditTag.", e.g. "Name" becomes "EditTag.Name".
    const auto lang = [](const char* key) { return LangStr(QStringLiteral("EditTag.") + QLatin1String(key)); };
    setWindowTitle(lang("EditTag"));
    lbName->setText(lang("Name"));
    lbIOType->setText(lang("IOType"));
    lbDefault->setText(lang("Default"));
    lbComment->setText(lang("Comment"));
    lbAddress->setText(lang("Address"));
    lbBinding->setText(lang("Binding"));
    lbSourceType->setText(lang("SourceType"));
    lbRangeType->setText(lang("RangeType"));
    lbGain->setText(lang("Gain"));
    cbConstDefine->setText(lang("ConstDefine"));
    cbForceWrite->setText(lang("ForceWrite"));
}

void TEditVarForm::showEvent(QShowEvent* event)
{
    // Captions are reloaded on every show. The tag is loaded only on the first show that has one,
    // so showing the form again keeps the user's edits. Without a tag, nothing is loaded.
    loadCaptions();
    if (!FLoaded && FLadderVar) {
        FLoaded = true;
        loadTag();
        // Resized after loading because the loaders may have hidden rows.
        adjustSize();
    }
    QDialog::showEvent(event);
}

void TEditVarForm::loadTag()
{
    TIOItem& tag = *FLadderVar;
    edName->setText(tag.IOName);
    edIOType->setText(IOTypeName(tag.IOType));
    edBinding->setText(tag.IOBinding);
    edComment->setText(tag.IOComment);
    edAddress->setValue(tag.Address);
    edDefault->setValue(tag.DefaultValue);
    // Only the value 1 counts as constant; any other value leaves the box unchecked.
    cbConstDefine->setChecked(tag.ConstDefine == 1);
    // This writes into the tag itself, before OK or Cancel.
    if (tag.ConstDefine == 1)
        tag.ForceWrite = 0;
    cbForceWrite->setChecked(tag.ForceWrite == 1);
    loadSourceType();
    loadTypeCodes();
    applyConstantRule();
    showAddress();
    // With the name locked, focus starts on the default value instead.
    edName->setEnabled(AllowChangeTagName);
    if (AllowChangeTagName)
        edName->setFocus();
    else
        edDefault->setFocus();
}

void TEditVarForm::loadSourceType()
{
    // The stored index is mapped to its name. A name the three choices lack ("uint32", or the
    // empty string for an index out of range) gives -1, which leaves the box with no selection;
    // writeTag takes that as "keep the stored type".
    const QString name = SourceTypeNames.value(FLadderVar->SourceType);
    cbSourceType->setCurrentIndex(int(SourceTypeChoices.indexOf(name)));
    // The row is shown when there is no pad driver, and hidden only when the driver reports CPU
    // type 3.
    const bool hidden = FDm.PadDriver() && FDm.PadDriver()->CPUType() == 3;
    SetRowVisible(lbSourceType, cbSourceType, !hidden);
}

void TEditVarForm::loadTypeCodes()
{
    QStringList lines;
    const QString suffix = TypeCodeSuffix(FLadderVar->IOType);
    // The list is fetched only when series, model and an AI/AO suffix are all present; for an AO
    // tag of model "X", the name asked for is "X_AO".
    if (!sDeviceSeries.isEmpty() && !sModelName.isEmpty() && !suffix.isEmpty())
        FDm.GetAioTypeCodes(sDeviceSeries, sModelName + suffix, lines);
    for (QString& line : lines)
        line = TypeCodeText(line);
    // The box is cleared before refilling so its items are never appended twice.
    cbRangeType->clear();
    cbRangeType->addItems(lines);
    const bool shown = !lines.isEmpty();
    if (shown) {
        cbRangeType->setCurrentIndex(TypeCodeIndex(lines, FLadderVar->RangeType));
        // A GainCode outside 0 to 5 falls back to InitialGain ("1,000").
        cbGain->setCurrentIndex(FLadderVar->GainCode >= 0 && FLadderVar->GainCode < GainChoices.size()
                                    ? FLadderVar->GainCode
                                    : InitialGain);
    }
    // When there is no list both rows are hidden, but writeTag still stores the gain box's index
    // and the empty type code.
    SetRowVisible(lbRangeType, cbRangeType, shown);
    SetRowVisible(lbGain, cbGain, shown);
}

void TEditVarForm::applyConstantRule()
{
    // While the tag is constant, ForceWrite is cleared and cannot be checked.
    if (cbConstDefine->isChecked())
        cbForceWrite->setChecked(false);
    cbForceWrite->setEnabled(!cbConstDefine->isChecked());
}

void TEditVarForm::showAddress()
{
    // The series are compared ignoring case. For any other series the row is hidden, but writeTag
    // still writes the spin box, which still holds the loaded Address.
    const bool userDefined = UserDefinedSeries.contains(sDeviceSeries, Qt::CaseInsensitive);
    SetRowVisible(lbAddress, edAddress, userDefined);
}

void TEditVarForm::accept()
{
    // Without a tag, OK does nothing and the dialog stays open.
    if (!FLadderVar)
        return;
    // Commits any text typed but not yet committed, so value() in writeTag matches what is shown.
    edAddress->interpretText();
    edDefault->interpretText();
    // The name is checked before anything is written, so an invalid name leaves the fields
    // unwritten and the dialog open.
    if (!IsIdentifier(edName->text())) {
        FDm.Dialogs().warning(InvalidTagIdentifierMessage());
        return;
    }
    writeTag();
    QDialog::accept();
}

void TEditVarForm::writeTag()
{
    TIOItem& tag = *FLadderVar;
    tag.IOName = edName->text();
    tag.IOType = IOTypeFromName(edIOType->text());
    tag.Address = edAddress->value();
    tag.DefaultValue = edDefault->value();
    tag.IOComment = edComment->text();
    tag.IOBinding = edBinding->text();
    tag.ConstDefine = cbConstDefine->isChecked() ? 1 : 0;
    // A constant always gets ForceWrite 0, whatever the disabled box shows.
    tag.ForceWrite = tag.ConstDefine == 1 ? 0 : (cbForceWrite->isChecked() ? 1 : 0);
    // A source type the list does not offer ("uint32") stays as it is: the
    // list cannot show it, and storing none would make the project fail to
    // render after an edit that did not touch the type.
    if (cbSourceType->currentIndex() >= 0)
        tag.SourceType = int(SourceTypeNames.indexOf(cbSourceType->currentText().toLower()));
    tag.GainCode = cbGain->currentIndex();
    // Only the two-character code is stored; a catalogue line "0A*3 +/-1V", shown as "0A +/-1V",
    // stores "0A".
    tag.RangeType = cbRangeType->currentText().left(2);
}

bool EditTagDialog(QWidget* parent, TDataModule& dm, TIOItem* tag, const QString& series, const QString& model,
                   bool nameEditable)
{
    // The tag is edited in place through the pointer; the caller sees changes only there.
    TEditVarForm form(parent, dm);
    // All of these are set before exec because showEvent reads them on the first show.
    form.setLadderVar(tag);
    form.sDeviceSeries = series;
    form.sModelName = model;
    form.AllowChangeTagName = nameEditable;
    return form.exec() == QDialog::Accepted;
}
