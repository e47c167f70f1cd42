#pragma once
// The find and replace dialogs of the code editors: a text to find (and one to
// put in its place), match case, whole word and the direction. The dialog
// stays open beside its editor; its buttons call back, the editor searches.
#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What a search looks for and how.
struct TSearchOptions {
    QString Text;
    QString Replacement;
    bool MatchCase = false;
    bool WholeWord = false;
    bool Down = true;
};

class TFindReplaceDialog : public QDialog {
public:
    // AReplace: the replace dialog (with the replacement and its buttons).
    TFindReplaceDialog(bool AReplace, QWidget* Parent = nullptr);

    TSearchOptions Options() const;
    void setOptions(const TSearchOptions& AOptions);

    // "Find Next", "Replace", "Replace All".
    std::function<void()> OnFind;
    std::function<void()> OnReplace;
    std::function<void()> OnReplaceAll;

    QLineEdit* edFind;
    QLineEdit* edReplace;
    QCheckBox* chMatchCase;
    QCheckBox* chWholeWord;
    QRadioButton* rbUp;
    QRadioButton* rbDown;
    QPushButton* btnFindNext;
    QPushButton* btnReplace;
    QPushButton* btnReplaceAll;
};
