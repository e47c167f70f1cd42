#pragma once
// The tag editor: edits one tag (a channel tag, a virtual tag, or a tag that
// stands for a row of the device dialog) in place. The caller sets the tag,
// the device's series and model and whether the name may change, shows the
// dialog modally and does the follow-up work (tree, uniqueness, renames) on OK.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TDataModule;
class TIOItem;

class TEditVarForm : public QDialog {
public:
    TEditVarForm(QWidget* parent, TDataModule& dm);

    TIOItem* LadderVar() const { return FLadderVar; }
    void setLadderVar(TIOItem* tag) { FLadderVar = tag; }
    // Series and model of the tag's device; empty for virtual tags. Both
    // select the analog type-code list of AI and AO tags.
    QString sDeviceSeries;
    QString sModelName;
    bool AllowChangeTagName = true;

    // Checks the name and writes the fields into the tag; an invalid name
    // shows its message and keeps the dialog open.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void loadCaptions();
    void loadTag();
    void loadSourceType();
    void loadTypeCodes();
    void applyConstantRule();
    void showAddress();
    void writeTag();

    TDataModule& FDm;
    TIOItem* FLadderVar = nullptr;
    bool FLoaded = false;

    QLabel* lbName = nullptr;
    QLabel* lbIOType = nullptr;
    QLabel* lbAddress = nullptr;
    QLabel* lbDefault = nullptr;
    QLabel* lbBinding = nullptr;
    QLabel* lbComment = nullptr;
    QLabel* lbSourceType = nullptr;
    QLabel* lbRangeType = nullptr;
    QLabel* lbGain = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edIOType = nullptr;
    QSpinBox* edAddress = nullptr;
    QSpinBox* edDefault = nullptr;
    QLineEdit* edBinding = nullptr;
    QLineEdit* edComment = nullptr;
    QCheckBox* cbConstDefine = nullptr;
    QCheckBox* cbForceWrite = nullptr;
    QComboBox* cbSourceType = nullptr;
    QComboBox* cbRangeType = nullptr;
    QComboBox* cbGain = nullptr;
};

// Edits tag in the tag editor (modal); true when closed with OK.
bool EditTagDialog(QWidget* parent, TDataModule& dm, TIOItem* tag, const QString& series, const QString& model,
                   bool nameEditable);
