#pragma once
// Test fixtures: a private copy of the installation data in a temporary folder
// (laid out as <root>/bin/...), the data module created on it, and a dialogs
// object that records every message and answers from a script.
#include "project/uUserDialogs.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Flags for linking a program against the kit's host library with the host
// compiler: the sanitizer run time when the build is sanitized.
inline QStringList HostLinkFlags()
{
    return QString::fromLatin1(VELMARIS_HOST_LINK_FLAGS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

class TRecordingDialogs : public IUserDialogs {
public:
    struct Call {
        QString kind;  // information, warning, error, question, input, status
        QString text;
    };
    std::vector<Call> calls;
    std::deque<TDialogAnswer> answers;  // for questions; Yes when empty
    std::deque<QString> inputs;         // for input boxes; cancelled when empty

    void information(const QString& text, const QString& = QString()) override { calls.push_back({"information", text}); }
    void warning(const QString& text, const QString& = QString()) override { calls.push_back({"warning", text}); }
    void error(const QString& text, const QString& = QString()) override { calls.push_back({"error", text}); }
    TDialogAnswer question(const QString& text, bool = false, const QString& = QString()) override;
    bool inputText(const QString& title, const QString& prompt, QString& value) override;
    void statusText(int pane, const QString& text) override { calls.push_back({"status" + QString::number(pane), text}); }
    void openFrameEditor(const QString& f) override { calls.push_back({"openFrameEditor", f}); }
    void openCodeEditor(const QString& f, int line) override { calls.push_back({"openCodeEditor", f + ":" + QString::number(line)}); }
    void openLadderDesigner(const QString& f) override { calls.push_back({"openLadderDesigner", f}); }
    void editConnection(THMIConnectionItem*) override { calls.push_back({"editConnection", QString()}); }
    // The tag dialog: runs tagDialog on the tag when set (its result is OK/Cancel); cancelled otherwise.
    std::function<bool(TIOItem*, const QString& series, const QString& model, bool nameEditable)> tagDialog;
    bool editTag(TIOItem* tag, const QString& series, const QString& model, bool nameEditable) override;
    void changeTagNameInWidgets(const QString& o, const QString& n) override { calls.push_back({"changeTagNameInWidgets", o + "->" + n}); }
    // Messages of one kind, in order.
    QStringList texts(const QString& kind) const;
};

// A temporary installation: <root>/bin holds a copy of the repository's data/.
class TTestInstall {
public:
    TTestInstall();
    QString root() const;     // with trailing separator
    QString bin() const;      // with trailing separator
    QString path(const QString& relativeToRoot) const;
    // Copies a file or folder of the repository (relative path) to dest (absolute).
    static void copyFromSource(const QString& sourceRelative, const QString& dest);
    static QString sourceDir();
    // Links the installation's picture converters (bmp2ppm, pnmtoc) of the
    // build tree into bin/; false when they are not built.
    bool linkPictureConverters() const;

private:
    QTemporaryDir FDir;
};

// Base fixture: a fresh installation and data module for every test, with
// recording dialogs and a controllable clock.
class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TTestInstall> install;
    TRecordingDialogs dialogs;
    qint64 now = 0;
    QTemporaryDir work;  // scratch folder for project files
    QString workPath(const QString& name) const;
};

// Writes bytes to a file (creating folders); fails the test on error.
void WriteTestFile(const QString& path, const QByteArray& bytes);
QByteArray ReadTestFile(const QString& path);
