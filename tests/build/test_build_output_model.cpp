// The results list as an item model: the rows of a judged build under Qt's
// model tester, the column titles, and where a double-click on a row leads.
#include "BuildOutputTesting.h"

#include "build/uBuildResultsModel.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>

void PrintTo(const TResultTarget& t, std::ostream* os) { *os << t.File.toStdString() << ":" << t.Line; }

namespace {

class ResultsModel : public ::testing::Test {
protected:
    // The rows of a kept output, its tools run in folder.
    void show(const char* capture, const QString& folder = QStringLiteral("/home/user/Velmaris/Projects/Faults"))
    {
        model.setResults(Judged(ReadCapture(QLatin1String(capture))), folder);
    }

    QString text(int row, int column) const { return model.data(model.index(row, column)).toString(); }
    std::optional<TResultTarget> target(int row) const { return model.target(model.index(row, 0)); }

    TBuildResultsModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(ResultsModel, ShowsTheRowsInFourColumns)
{
    const QStringList titles = {"Line", "Type", "File", "Message"};
    ASSERT_EQ(model.columnCount(), titles.size());
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), titles[c]);
    EXPECT_EQ(model.rowCount(), 0);

    show("conflicting_types");
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(QStringList({text(0, 0), text(0, 1), text(0, 2), text(0, 3)}),
              QStringList({"6", "error", "pumps.c", " conflicting types for 'StartPumps'; have 'void(long int)'"}));
    EXPECT_EQ(text(1, 1), "note");
    EXPECT_EQ(QStringList({text(2, 0), text(2, 1), text(2, 2), text(2, 3)}), QStringList({"", "error", "link", "link error 1"}));

    // A new build replaces the rows; clearing empties the list.
    show("multiple_definition");
    EXPECT_EQ(model.rowCount(), 4);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ResultsModel, OpensTheFileOfARowWithALine)
{
    QTemporaryDir folder;
    const QString project = folder.path();
    show("multiple_definition", project);
    // Absolute names stay, relative ones are found in the folder make ran in.
    EXPECT_EQ(target(0), (TResultTarget{"/home/user/Velmaris/Projects/Faults/pumps.c", 9}));
    EXPECT_EQ(target(1), (TResultTarget{"/home/user/Velmaris/Projects/Faults/__overview.h", 11}));
    EXPECT_EQ(target(2), std::nullopt);  // collect2
    EXPECT_EQ(target(3), std::nullopt);  // make's failure

    show("warning_and_note", project);
    EXPECT_EQ(target(0), (TResultTarget{project + "/__overview.h", 6}));
    EXPECT_EQ(target(1), (TResultTarget{project + "/pumps.h", 6}));

    // A region overflow leads nowhere; an undefined reference without a
    // source line opens the named file at line 1.
    model.setResults(Judged("ld: region `FLASH' overflowed by 12 bytes\n"
                            "main.o:main.c:(.text.main+0x12): undefined reference to `hmi_Start'\n"
                            "main.c:0:1: error: at line zero"),
                     project);
    EXPECT_EQ(target(0), std::nullopt);
    EXPECT_EQ(target(1), (TResultTarget{project + "/main.o", 1}));
    EXPECT_EQ(target(2), std::nullopt);
    EXPECT_EQ(target(3), std::nullopt);  // no such row
}

TEST(ResultsModelColumns, HaveTheListsWidths)
{
    EXPECT_EQ(TBuildResultsModel::columnWidth(TBuildResultsModel::rcLine), 60);
    EXPECT_EQ(TBuildResultsModel::columnWidth(TBuildResultsModel::rcType), 150);
    EXPECT_EQ(TBuildResultsModel::columnWidth(TBuildResultsModel::rcFile), 100);
    EXPECT_EQ(TBuildResultsModel::columnWidth(TBuildResultsModel::rcMessage), 300);
}
