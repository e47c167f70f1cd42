/*
 * Drives the Sabrix8 firmware update dialog. On each show it reloads its captions from the
 * language file, fills the model box from the system INI's HavingSabrix8 section and preselects
 * the project's own panel type; choosing a model shows the version the INI lists for it. Update
 * checks that the model's image and the dfuprog tool exist under the bin folder and shows the
 * switch and USB instructions. It then runs the tool with the progress form open, turning the
 * tool's "done/total" lines into progress and passing the progress form's cancelled state back
 * after each line. The free functions give the image model, the image path and the tool's
 * arguments, so they can be used apart from the dialog.
 */
#include "ui/uUpdateSabrix8Form.h"

#include "build/CapExec.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uFormat.h"
#include "project/uIniObject.h"
#include "project/uNameCompare.h"
#include "project/uUserDialogs.h"
#include "ui/uDialogParts.h"
#include "ui/uProgressForm.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Section listing the models that carry Sabrix8; its entries become the model box's items.
const QString HavingSabrix8 = QStringLiteral("HavingSabrix8");
// Section holding the version the installation offers for each model, keyed by model name.
const QString Sabrix8 = QStringLiteral("Sabrix8");
// What the version field shows before a model is chosen.
const QString DefaultVersion = QStringLiteral("1.3.0");

// Reads a caption under the "UpdateSabrix8." prefix, so lang("Update") looks up
// "UpdateSabrix8.Update".
QString lang(const char* AKey)
{
    return LangStr(QStringLiteral("UpdateSabrix8.") + QLatin1String(AKey));
}

// The tool's progress lines: "<done>/<total>".
std::optional<std::pair<int, int>> progressCount(const QString& ALine)
{
    // Takes the first digits/digits pair anywhere in the line, so "Writing 12/40" gives (12, 40);
    // a line without such a pair gives no progress. The pattern is static, so it is built only
    // once.
    static const QRegularExpression count(QStringLiteral("(\\d+)/(\\d+)"));
    const QRegularExpressionMatch m = count.match(ALine);
    if (!m.hasMatch())
        return std::nullopt;
    return std::make_pair(m.captured(1).toInt(), m.captured(2).toInt());
}

} // namespace

QString Sabrix8ImageModel(const TDataModule& ADm, const QString& AModel)
{
    // A missing or blank entry falls back to the model itself, so unlisted models use their own
    // name.
    const QString base = ADm.SystemIni()->ReadString(QLatin1String(Sabrix8ImageModelsSection), AModel, QString()).trimmed();
    return base.isEmpty() ? AModel : base;
}

QString Sabrix8ImagePath(const TDataModule& ADm, const QString& AModel)
{
    const QString model = Sabrix8ImageModel(ADm, AModel);
    // The mapped name serves both as the folder and in the file name: an unmapped model "X" gives
    // <bin>/boot/X/Sabrix8_X.bin.
    return QDir(ADm.BinDir()).filePath(QStringLiteral("boot/%1/Sabrix8_%1.bin").arg(model));
}

QStringList Sabrix8ToolArguments(const QString& AImage)
{
    // The image path goes to an external program, so it is passed with native separators.
    return {QStringLiteral("-a"), QStringLiteral("0x1800"), QStringLiteral("-f"), QDir::toNativeSeparators(AImage)};
}

TUpdateSabrix8Form::TUpdateSabrix8Form(QWidget* AParent, TDataModule& ADm, TProgressForm& AProgress)
    : QDialog(AParent), FDm(ADm), FProgress(AProgress),
      FModels(Named(new QComboBox, QStringLiteral("cbModel"), QStringLiteral("Model"))),
      FVersion(Named(new QLineEdit, QStringLiteral("edVersion"), QStringLiteral("Version"))),
      FUpdate(Named(new QPushButton, QStringLiteral("btnUpdate"), QStringLiteral("Update"))),
      FModelLabel(new QLabel), FVersionLabel(new QLabel)
{
    setObjectName(QStringLiteral("UpdateSabrix8Form"));
    FVersion->setReadOnly(true);
    FUpdate->setDefault(true);
    setMinimumWidth(320);
    auto* fields = new QFormLayout;
    fields->addRow(FModelLabel, FModels);
    fields->addRow(FVersionLabel, FVersion);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(FUpdate, 0, Qt::AlignRight);
    // The version follows the selection; loadModels blocks this signal while it refills the box
    // and then calls showVersion itself.
    connect(FModels, &QComboBox::currentIndexChanged, this, [this] { showVersion(); });
    connect(FUpdate, &QPushButton::clicked, this, [this] { Update(); });
    loadLanguage();
}

void TUpdateSabrix8Form::loadLanguage()
{
    setWindowTitle(lang("UpdateSabrix8"));
    FUpdate->setText(lang("Update"));
    FModelLabel->setText(lang("Model"));
    FVersionLabel->setText(lang("CurrentVersion"));
}

void TUpdateSabrix8Form::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // Captions and models are reloaded on every show, so language or INI changes made since the
    // last opening appear.
    loadLanguage();
    loadModels();
}

// The models that have Sabrix8, the project's own selected when it is one.
void TUpdateSabrix8Form::loadModels()
{
    // Reset first, so a panel without Sabrix8 still shows the default version.
    FVersion->setText(DefaultVersion);
    // Stops clear, addItems and setCurrentIndex from running showVersion on passing selections.
    const QSignalBlocker quiet(FModels);
    FModels->clear();
    FModels->addItems(FDm.SystemIni()->ReadSectionEx(HavingSabrix8));
    // Starts with no selection, so a panel type missing from the list leaves the box empty rather
    // than on the first model.
    FModels->setCurrentIndex(-1);
    const QString own = FDm.PadType().trimmed();
    // When several entries match, the last one is left selected.
    for (int i = 0; i < FModels->count(); ++i)
        if (SameName(FModels->itemText(i), own))
            FModels->setCurrentIndex(i);
    // The dialog stays open with nothing selected; Update then reports a blank item.
    if (FModels->currentIndex() < 0) {
        FDm.Dialogs().information(QStringLiteral("This module does not have Sabrix8"));
        return;
    }
    showVersion();
}

void TUpdateSabrix8Form::showVersion()
{
    if (FModels->currentIndex() >= 0)
        FVersion->setText(FDm.SystemIni()->ReadString(Sabrix8, FModels->currentText(), QString()));
}

void TUpdateSabrix8Form::Update()
{
    // Index -1 gives an empty model, which is caught below.
    const QString model = FModels->currentIndex() >= 0 ? FModels->currentText() : QString();
    if (model.isEmpty()) {
        FDm.Dialogs().information(QStringLiteral("The item is blank"));
        return;
    }
    // Image and tool come with the installation; without them the update could only fail.
    const QString image = Sabrix8ImagePath(FDm, model);
    if (!installed(image, Fmt(QStringLiteral("The Sabrix8 image for %s is not installed:"), model))
        || !installed(toolPath(), QStringLiteral("The firmware tool is not installed:")))
        return;
    FDm.Dialogs().information(Fmt(QStringLiteral("%s\r\n%s\r\n%s"), lang("MsgRotary1"), lang("MsgUSBConnect"),
                                  lang("MsgReboot")));
    const QString caption = QStringLiteral("Update ") + model + QStringLiteral("'s Sabrix8");
    FProgress.showDownload(caption);
    FProgress.setWindowTitle(caption);
    runTool(image);
    // Called even when the line callback already hid the progress at done == total.
    FProgress.hideDownload();
    FDm.Dialogs().information(Fmt(QStringLiteral("%s\r\n%s"), lang("MsgRotary09"), lang("MsgReboot2")));
    // The dialog closes as accepted whatever the tool reported.
    accept();
}

// The tool's result is not judged: it says on its own output what went wrong.
QString TUpdateSabrix8Form::toolPath() const
{
    return QDir(FDm.BinDir()).filePath(QStringLiteral("dfuprog"));
}

// True when the file is there; otherwise says which file is missing.
bool TUpdateSabrix8Form::installed(const QString& AFile, const QString& AMessage) const
{
    // isFile, so a folder of that name counts as missing.
    if (QFileInfo(AFile).isFile())
        return true;
    FDm.Dialogs().error(AMessage + QStringLiteral("\r\n") + QDir::toNativeSeparators(AFile));
    return false;
}

void TUpdateSabrix8Form::runTool(const QString& AImage)
{
    TConsoleOptions options;
    // Lets the progress form keep working while the tool runs.
    options.OnIdle = [this] { FProgress.idle(); };
    RunAndCollect(toolPath(), Sabrix8ToolArguments(AImage), FDm.BinDir(),
                  [this](TOutputCollector&, const QString& ALine) {
                      // Lines without a count are only passed on, not shown as progress.
                      if (const auto count = progressCount(ALine)) {
                          FProgress.ShowProgress(count->first, count->second);
                          // Hidden as soon as the count is complete, e.g. at 40/40, before the
                          // tool itself has ended.
                          if (count->first == count->second)
                              FProgress.hideDownload();
                      }
                      // Answered after every line, counted or not, so a cancel is passed back at
                      // the next line of output.
                      return FProgress.cancelled();
                  },
                  options);
}
