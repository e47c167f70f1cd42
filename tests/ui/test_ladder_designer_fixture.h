#pragma once
// A small project for the ladder designer and "Select variable": virtual
// tags at the top and in a folder, a device with a channel tag on a
// connection, and one ladder program. Dialogs that the window runs modally
// are answered in order by scripted stand-ins that drive them with QTest.
#include "WorkspaceFixture.h"

#include "project/uItemTreeView.h"
#include "ui/uSelectVarForm.h"

#include <QApplication>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <deque>

// The workspace tests' project with one ladder program and more virtual tags.
inline QByteArray LadderProjectText()
{
    return QString::fromLatin1(WorkspaceProjectText)
        .replace(R"(<Logic Type="" Name="A.ldx" />)", R"(<Logic Type="" Name="Main.ldx" />)")
        .replace(QRegularExpression(R"(\s*<Logic Type="" Name="B.ldx" />)"), "")
        .replace(R"(<IO Type="Virtual" Name="Speed" />)",
                 R"(<IO Type="Virtual" Name="Start" Comment="start button" />
    <IO Type="Virtual" Name="Stop" />
    <IO Type="Virtual" Name="Motor" />
    <IO Type="Virtual" Name="Lamp" />)")
        .replace(R"(<IO Type="Virtual" Name="HighLevel" />)", R"(<IO Type="Virtual" Name="HighLevel" />
      <IO Type="Virtual" Name="MotorFault" />)")
        .toUtf8();
}

class LadderProjectTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Tdm().setDialogs(&dialogs);
        WriteTestFile(workPath("P/P.hwd"), "");
        WriteTestFile(workPath("P/P.hxp"), LadderProjectText());
        OpenProjectFile(workPath("P/P.hxp"), &tree);
        Tdm().isSaved = true;
    }
    void TearDown() override
    {
        Tdm().CloseProject();
        Tdm().setDialogs(nullptr);
        DataModuleTest::TearDown();
    }
    QString projectFile(const QString& name) const { return workPath("P/" + name); }

    // Runs the next scripted answer on a dialog the window shows modally; a
    // dialog nobody expected fails the test and is cancelled.
    int answer(QDialog& d)
    {
        shownDialogs << d.objectName();
        if (script.empty()) {
            ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
            return QDialog::Rejected;
        }
        auto next = std::move(script.front());
        script.pop_front();
        d.show();
        const int result = next(d);
        d.hide();
        return result;
    }

    template <typename W>
    static W* child(const QWidget& parent, const char* name)
    {
        W* w = parent.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(const QWidget& parent, const char* button)
    {
        QTest::mouseClick(child<QPushButton>(parent, button), Qt::LeftButton);
    }
    // "Select variable" as the user works it: types the filter, clicks the
    // tag's row (the first when several are shown) and OK.
    static std::function<int(QDialog&)> chooseTag(const QString& name)
    {
        return [name](QDialog& d) {
            auto* filter = child<QLineEdit>(d, "edFilter");
            filter->clear();
            QTest::keyClicks(filter, name);
            auto* grid = child<QTableWidget>(d, "gridVars");
            for (int row = 0; row < grid->rowCount(); ++row)
                if (grid->item(row, 0)->text() == name) {
                    grid->scrollToItem(grid->item(row, 0));
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 0)).center());
                    break;
                }
            click(d, "btnOK");
            return d.result();
        };
    }

    TMemoryTreeView tree;
    std::deque<std::function<int(QDialog&)>> script;
    QStringList shownDialogs;
};
