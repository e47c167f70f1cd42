// The ladder view: layout, the shared cell width, the cursor and scrolling,
// going to a cell, the mouse, editing at the cursor, duplicate, copy and
// paste in memory and through the clipboard text, and painting.
#include "LadderTestFixture.h"
#include "ReviewedPicture.h"

#include "ladder/uClipboard.h"
#include "ladder/uLadderView.h"
#include "project/uErrors.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <map>

namespace {

using Lines = std::vector<const char*>;

// Joins the line lists in the given order into one list, so a program can be built from named
// rungs and comments.
Lines concat(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A rung of that label with the given lines in its two series.
Lines rung(const char* head, const Lines& contacts, const Lines& coils, const Lines& onTail = {})
{
    // The contact lines go between the ContactSeries tags and the coil lines between the
    // CoilSeries tags. The optional onTail lines sit after the coil series and before the Tail,
    // which is where a coil on the rung tail is written.
    return concat({{"<Rung>", head, "  <ContactSeries>"}, contacts, {"  </ContactSeries>", "  <CoilSeries>"}, coils,
                   {"  </CoilSeries>"}, onTail, {"  <Tail />", "</Rung>"}});
}

// One normally open contact and one coil; laid out, it fills the four columns Head, contact, coil
// and Tail of row 0.
const Lines DefaultRung = rung("  <Head Label=\"\"/>", {"    <Contact Type=\"0\" />"}, {"    <Coil Type=\"0\" />"});

// Two contacts in parallel, so the rung is two rows high, and it carries the label "Two", which
// the duplicate and paste tests expect to be dropped from copies.
const Lines ParallelRung = rung("  <Head Label=\"Two\"/>",
                                {"    <Parallel>", "      <Contact Type=\"0\" />", "      <Contact Type=\"1\" />",
                                 "    </Parallel>"},
                                {"    <Coil Type=\"0\" />"});

// The comment text keeps its leading and trailing spaces, and the dumps below expect "  note    "
// unchanged after copy and paste.
const Lines Comment = {"<Comment Comments=\"  note    \"", " />"};

// Every node of a program in order: kind, grid cell, columns x rows.
QString layout(TLadderList& list)
{
    QStringList nodes;
    list.Foreach([&nodes](TLadderNode* n) {
        // Nodes without an Owner are left out. Top-level rungs and comments are still listed, as
        // the expected layouts show.
        if (n->Owner)
            nodes << QStringLiteral("%1 %2,%3 %4x%5")
                         .arg(n->XMLType())
                         .arg(n->Position.x())
                         .arg(n->Position.y())
                         .arg(n->ColCount())
                         .arg(n->RowCount());
    });
    // For example, the default rung gives "Head 0,0 1x1 | ContactSeries 1,0 1x1 | ...", after a
    // leading "Rung" entry.
    return nodes.join(QStringLiteral(" | "));
}

// The clipboard of a test: one text in memory.
class TMemoryClipboard : public IClipboard {
public:
    // Lets the clipboard tests read back what SaveRungToClipboard wrote and feed any text to
    // LoadRungFromClipboard without a system clipboard.
    QString text() const override { return FText; }
    void setText(const QString& AText) override { FText = AText; }

private:
    QString FText;
};

class LadderViewTest : public LadderFileTest {
protected:
    TLadderView view;
    // Counts calls of the view's RefreshEvent, so tests can check that one action asks for exactly
    // one refresh.
    int refreshes = 0;

    void SetUp() override
    {
        LadderFileTest::SetUp();
        view.Project = &project();
        // The cell width is static and shared by every view and node. It is reset before and after
        // each test so that one test's FitCellWidth cannot change the layout or pixel sizes of the
        // next.
        TLadderView::ResetCellWidth();
        view.RefreshEvent = [this] { ++refreshes; };
    }
    void TearDown() override
    {
        TLadderView::ResetCellWidth();
        LadderFileTest::TearDown();
    }

    // The program of these lines, loaded from a file into the view.
    void open(const Lines& lines)
    {
        // Goes through a real file and LoadFromFile, so loading also runs the view's layout.
        WriteTestFile(ldxPath(), LdxBytes(lines));
        view.LoadFromFile(ldxPath());
    }
    // A drawing area of whole cells.
    void resize(int cols, int rows)
    {
        // Uses the cell width current at call time. The painting tests therefore call it after
        // FitCellWidth, or the view would not be a whole number of cells.
        view.setWidth(cols * TLadderNode::CellWidth());
        view.setHeight(rows * TLadderNode::CellHeight);
    }
    void focus(int col, int row)
    {
        view.setFocusCol(col);
        view.setFocusRow(row);
    }
    // "ViewLeft,ViewTop FocusCol,FocusRow"
    QString state() const
    {
        // ViewLeft and ViewTop are the scroll offset in cells; FocusCol and FocusRow are the
        // cursor relative to that offset. The cursor's cell in the program is their sum.
        return QStringLiteral("%1,%2 %3,%4")
            .arg(view.ViewLeft())
            .arg(view.ViewTop())
            .arg(view.FocusCol())
            .arg(view.FocusRow());
    }
    QString program() const { return Dump(view.LadderList()); }
};

} // namespace

// ---- layout and the cell width -------------------------------------------------------

TEST_F(LadderViewTest, LayoutPlacesSeriesRightwardsAndBranchesDownwards)
{
    struct Case {
        const char* what;
        Lines lines;
        const char* layout;
    };
    const Case cases[] = {
        {"series", DefaultRung,
         "Head 0,0 1x1 | ContactSeries 1,0 1x1 | Contact 1,0 1x1 | CoilSeries 2,0 1x1 | Coil 2,0 1x1 | Tail 3,0 1x1"},
        {"parallel between comments", concat({Comment, ParallelRung, Comment}),
         "Comment 0,0 1x1 | Rung 0,1 4x2 | Head 0,1 1x1 | ContactSeries 1,1 1x2 | Parallel 1,1 1x2 | Contact 1,1 1x1 | "
         "Contact 1,2 1x1 | CoilSeries 2,1 1x1 | Coil 2,1 1x1 | Tail 3,1 1x1 | Comment 0,3 1x1"},
        {"nested",
         rung("  <Head Label=\"\"/>",
              {"    <Parallel>", "      <Series>", "        <Contact Type=\"0\" />", "        <Parallel>",
               "          <Contact Type=\"0\" />", "          <Contact Type=\"0\" />", "        </Parallel>",
               "      </Series>", "      <Contact Type=\"0\" />", "    </Parallel>"},
              {"    <Parallel>", "      <Coil Type=\"0\" />", "      <Jump Label=\"\" />", "    </Parallel>"}),
         "Head 0,0 1x1 | ContactSeries 1,0 2x3 | Parallel 1,0 2x3 | Series 1,0 2x2 | Contact 1,0 1x1 | "
         "Parallel 2,0 1x2 | Contact 2,0 1x1 | Contact 2,1 1x1 | Contact 1,2 1x1 | CoilSeries 3,0 1x2 | "
         "Parallel 3,0 1x2 | Coil 3,0 1x1 | Jump 3,1 1x1 | Tail 4,0 1x1"},
        {"function blocks, a coil on the tail",
         rung("  <Head Label=\"\"/>",
              {"    <Contact Type=\"0\" />",
               "    <Function Name=\"TON\" Category=\"Timer\" DisplayName=\"TON\" Rows=\"2\">", "    </Function>",
               "    <Function Name=\"F\" Category=\"C\" DisplayName=\"F\" Rows=\"3\">", "    </Function>"},
              {"    <Coil Type=\"0\" />"}, {"  <Coil Type=\"0\" />"}),
         "Head 0,0 1x1 | ContactSeries 1,0 7x3 | Contact 1,0 1x1 | Function 2,0 3x2 | Function 5,0 3x3 | "
         "CoilSeries 8,0 1x1 | Coil 8,0 1x1 | Coil 9,0 1x1 | Tail 10,0 1x1"},
        {"empty contact series", rung("  <Head Label=\"\"/>", {}, {"    <Coil Type=\"0\" />"}),
         "Head 0,0 1x1 | ContactSeries 1,0 0x0 | CoilSeries 1,0 1x1 | Coil 1,0 1x1 | Tail 2,0 1x1"},
    };
    for (const Case& c : cases) {
        // The fixture view is reused for every case, so the previous program is cleared before the
        // next is opened.
        view.LadderList()->Clear();
        open(c.lines);
        QString got = layout(*view.LadderList());
        // With a single entry the listing starts with the rung, whose size changes from case to
        // case. It is cut off so the expected strings only list what is inside the rung.
        if (view.LadderList()->Count() == 1)  // the rung itself is always at 0,0
            got.remove(QRegularExpression(QStringLiteral("^Rung 0,0 \\d+x\\d+ \\| ")));
        EXPECT_EQ(got, c.layout) << c.what;
    }
}

TEST_F(LadderViewTest, CellWidthFollowsTheLongestNameOfTheOpenedFile)
{
    // Expected widths for a longest-name length: 8 pixels per character, between a floor of 96 and
    // a cap of 192. So 12 gives 96, 13 gives 104, and 30 is capped at 192.
    const std::pair<int, int> widths[] = {{0, 96}, {12, 96}, {13, 104}, {20, 160}, {24, 192}, {30, 192}};
    for (const auto& [length, width] : widths)
        EXPECT_EQ(TLadderView::CellWidthFor(length), width) << length;

    view.setWidth(960);
    // Before any file is fitted the reset width is 220, so a 960-pixel view holds 4 whole cells
    // (960 / 220 = 4.36).
    EXPECT_EQ(TLadderNode::CellWidth(), 220);
    EXPECT_EQ(view.ViewWidth(), 4);
    // A handle name of 30 characters; a pin of 14 alone gives 112.
    open(rung("  <Head Label=\"\"/>",
              {"    <Contact Type=\"0\" VarType=\"Handle\" VarName=\"A_handle_name_of_30_characters\" />"},
              {"    <Coil Type=\"0\" />"}));
    view.FitCellWidth();
    // The 30-character handle name reaches the 192 cap. A 960-pixel view then holds 5 whole cells,
    // and the four-column rung is 4 × 192 wide and one 40-pixel row high.
    EXPECT_EQ(TLadderNode::CellWidth(), 192);
    EXPECT_EQ(view.ViewWidth(), 5);
    EXPECT_EQ(view.LadderList()->Items(0)->GetRect(), QRect(0, 0, 4 * 192, 40));

    view.LadderList()->Clear();
    open(rung("  <Head Label=\"\"/>",
              {"    <Function Name=\"F\" Category=\"C\" DisplayName=\"F\" Rows=\"1\">",
               "      <Pin NO=\"1\" Name=\"Q\" VarType=\"Handle\" VarName=\"Fourteen_chars\" />", "    </Function>"},
              {"    <Coil Type=\"0\" VarName=\"Y1\"/>"}));
    view.FitCellWidth();
    // Here the longest name is the 14-character pin variable, so the width is 14 × 8 = 112.
    EXPECT_EQ(TLadderNode::CellWidth(), 112);
}

// ---- cursor and scrolling ------------------------------------------------------------

TEST_F(LadderViewTest, CursorKeysMoveInsideTheViewAndScrollAtItsEdges)
{
    // R L U D: arrows; p n: page up, down; h H: Home, Ctrl+Home; e E: End, Ctrl+End.
    const std::pair<const char*, const char*> cases[] = {
        {"R", "0,0 1,0"},         {"RR", "1,0 1,0"},     {"RRRR", "3,0 1,0"},       {"RRRL", "2,0 0,0"},
        {"RRRLL", "1,0 0,0"},     {"RRRLLLL", "0,0 0,0"}, {"L", "0,0 0,0"},         {"D", "0,0 0,1"},
        {"DDD", "0,2 0,1"},       {"DDDUU", "0,1 0,0"},   {"U", "0,0 0,0"},         {"n", "0,3 0,0"},
        {"nnp", "0,3 0,0"},       {"DDp", "0,0 0,1"},     {"nDD", "0,4 0,1"},       {"RRRDDDh", "0,2 0,1"},
        {"RRRDDDH", "2,0 1,0"},   {"RDeE", "0,0 1,1"},
    };
    // Each letter maps to a member-function pointer, so a key sequence can be replayed as a
    // string.
    const std::map<char, void (TLadderView::*)()> keys = {
        {'R', &TLadderView::KeyRight}, {'L', &TLadderView::KeyLeft},    {'U', &TLadderView::KeyUp},
        {'D', &TLadderView::KeyDown},  {'p', &TLadderView::KeyPgup},    {'n', &TLadderView::KeyPgdn},
        {'h', &TLadderView::KeyHome},  {'H', &TLadderView::KeyCtrlHome}, {'e', &TLadderView::KeyEnd},
        {'E', &TLadderView::KeyCtrlEnd},
    };
    for (const auto& [sequence, expected] : cases) {
        // A fresh view with no program for each sequence, three cells by three, so every sequence
        // starts at "0,0 0,0". For example, "RR" leaves the cursor at column 1 and scrolls the
        // view instead.
        TLadderView v;
        v.setWidth(3 * TLadderNode::CellWidth());
        v.setHeight(3 * TLadderNode::CellHeight);
        for (const char* k = sequence; *k; ++k)
            (v.*keys.at(*k))();
        EXPECT_EQ(QStringLiteral("%1,%2 %3,%4").arg(v.ViewLeft()).arg(v.ViewTop()).arg(v.FocusCol()).arg(v.FocusRow()),
                  expected)
            << sequence;
    }
    resize(3, 3);
    view.GotoLine(7);
    EXPECT_EQ(state(), "0,7 0,0");
    refreshes = 0;
    view.KeyCtrlHome();
    // Ctrl+Home from the scrolled view must ask for exactly one refresh.
    EXPECT_EQ(refreshes, 1);
}

TEST_F(LadderViewTest, CursorWalksDownAcrossRungsAndComments)
{
    // The rows are: the parallel rung in rows 0 and 1, the comment in row 2, the default rung in
    // row 3, and nothing from row 4 on.
    open(concat({ParallelRung, Comment, DefaultRung}));
    resize(6, 3);
    view.KeyRight();  // the contacts' column
    QStringList walk;
    for (int step = 0; step < 5; ++step) {
        const TLadderNode* entry = view.GetCurrentRung();
        const TLadderNode* node = view.GetFocusNode();
        // Each step records the entry's index, the kind of node under the cursor, and whether the
        // focus head node is that same entry, or "-" where there is none.
        walk << QStringLiteral("%1:%2:%3")
                    .arg(entry ? QString::number(view.LadderList()->IndexOf(entry)) : "-")
                    .arg(node ? node->XMLType() : "-")
                    .arg(view.GetFocusHeadNode() == entry && entry ? "rung" : "-");
        view.KeyDown();
    }
    // Right of a comment's only cell there is no entry.
    EXPECT_EQ(walk.join(' '), "0:Contact:rung 0:Contact:rung -:-:- 2:Contact:rung -:-:-");
    // After five KeyDown calls the cursor is in row 5. The 3-row view has scrolled to top 4 and
    // keeps the cursor in its middle row.
    EXPECT_EQ(state(), "0,4 1,1");
    EXPECT_EQ(view.GetFocusNode(false), nullptr);
    view.KeyUp();
    view.KeyUp();
    view.KeyUp();
    view.KeyUp();
    // Position is the cursor's cell in the program: column 1, row 5 − 4 = 1. With false,
    // GetFocusNode there gives the rung entry itself rather than the contact.
    EXPECT_EQ(view.Position(), QPoint(1, 1));
    EXPECT_EQ(view.GetFocusNode(false), view.LadderList()->Items(0));
}

TEST_F(LadderViewTest, ResizingKeepsTheCursorOnItsCell)
{
    resize(5, 4);
    focus(4, 3);
    view.setWidth(2 * TLadderNode::CellWidth());
    view.setHeight(2 * TLadderNode::CellHeight);
    // Shrinking from 5 × 4 to 2 × 2 cells scrolls the view so that the cursor stays on cell 4,3: 3
    // + 1 = 4 and 2 + 1 = 3.
    EXPECT_EQ(state(), "3,2 1,1");
    EXPECT_EQ(view.Position(), QPoint(4, 3));
    view.setWidth(10);  // narrower than a cell
    // A view narrower than one cell holds no whole column, so the cursor column becomes 0 and the
    // view starts at the cursor's column 4.
    EXPECT_EQ(state(), "4,2 0,1");
    view.setViewRight(9);
    // With no whole column in view, setting the right edge to 9 puts the left edge at 10.
    EXPECT_EQ(view.ViewLeft(), 10);
}

TEST_F(LadderViewTest, GoingToACellScrollsOnlyWhenItIsNearOrPastTheEdges)
{
    struct Case {
        QPoint from;  // ViewLeft, ViewTop before
        QPoint cell;
        const char* state;
    };
    // A view of 10 x 8 cells.
    const Case cases[] = {
        {{0, 0}, {2, 3}, "0,0 2,3"},    {{0, 0}, {7, 5}, "0,0 7,5"},    {{0, 0}, {8, 3}, "7,0 1,3"},
        {{0, 0}, {3, 6}, "0,5 3,1"},    {{0, 0}, {30, 40}, "29,39 1,1"}, {{20, 20}, {2, 2}, "0,0 2,2"},
        {{20, 20}, {25, 21}, "20,20 5,1"}, {{20, 20}, {6, 30}, "0,29 6,1"}, {{3, 3}, {-1, -1}, "3,3 4,4"},
    };
    for (const Case& c : cases) {
        resize(10, 8);
        view.setViewLeft(c.from.x());
        view.setViewTop(c.from.y());
        focus(4, 4);
        view.GotoCell(c.cell);
        EXPECT_EQ(state(), c.state) << c.cell.x() << "," << c.cell.y();
    }
}

TEST_F(LadderViewTest, MouseSetsTheCursorDragsAndWheels)
{
    resize(5, 4);
    const int cw = TLadderNode::CellWidth();
    // Pixel 2·cw+5, 3·40+39 lies in cell 2,3: 39 is still inside a 40-pixel row.
    view.FocusAt(QPoint(2 * cw + 5, 3 * 40 + 39));
    EXPECT_EQ(state(), "0,0 2,3");
    view.FocusAt(QPoint(-3, 10));  // dragged out on the left
    EXPECT_EQ(state(), "0,0 1,0");
    view.FocusAt(QPoint(10, -1));  // and above, at the top edge
    EXPECT_EQ(state(), "0,0 0,0");
    view.FocusAt(QPoint(5 * cw, 4 * 40));  // past the right and the bottom
    EXPECT_EQ(state(), "0,0 1,1");

    // Two wheel calls take the state from "0,0 1,1" to "2,2 1,1".
    view.Wheel(false, false);
    view.Wheel(false, true);
    EXPECT_EQ(state(), "2,2 1,1");
    view.KeyUp();
    view.KeyUp();  // row 1
    view.Wheel(true, false);
    view.Wheel(true, true);
    view.Wheel(true, true);
    EXPECT_EQ(state(), "0,0 1,0");
}

// ---- editing at the cursor -------------------------------------------------------------

TEST_F(LadderViewTest, AddingWorksAtTheCursorCellOfTheScrolledView)
{
    // Two one-row rungs in rows 0 and 1. With the view scrolled down one row, cursor cell 1,0 is
    // the contact of the second rung, at program cell 1,1.
    open(concat({DefaultRung, DefaultRung}));
    resize(6, 3);
    view.setViewTop(1);
    focus(1, 0);
    refreshes = 0;
    TLadderNode* added = view.Add(LadderClass<TLadderContact>, ctParallel, itAfter);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetHeadNode(), view.LadderList()->Items(1));
    // The new parallel contact goes below the existing one, in row 2, and the view lays it out
    // before returning.
    EXPECT_EQ(added->Position, QPoint(1, 2));  // laid out
    EXPECT_EQ(refreshes, 1);
    focus(0, 0);
    // A text argument adds a comment. With the cursor on the second rung's head, it becomes entry
    // 1, before that rung.
    EXPECT_NE(view.Add(QStringLiteral("  c    ")), nullptr);
    EXPECT_EQ(view.LadderList()->Items(1)->XMLType(), "Comment");
}

TEST_F(LadderViewTest, DuplicateCopyAndPasteInMemory)
{
    open(concat({ParallelRung, Comment}));
    resize(6, 6);
    const QString parallel = Dump(view.LadderList()->Items(0));
    const QString unlabelled = QString(parallel).replace("Head[Two]", "Head[]");

    // View row 1 is the parallel rung's second row, so the rung as a whole is what gets
    // duplicated.
    focus(2, 1);  // the second branch of the labelled rung
    TLadderNode* copy = view.Duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(view.LadderList()->IndexOf(copy), 0);
    // The duplicate is put before the original and has no label, while the original keeps "Two".
    // The original moves down to rows 2 and 3.
    EXPECT_EQ(program(), unlabelled + "\n" + parallel + "\nComment[  note    ]");
    EXPECT_EQ(view.LadderList()->Items(1)->Position, QPoint(0, 2));

    focus(0, 4);  // the comment
    EXPECT_EQ(Dump(view.Duplicate()), "Comment[  note    ]");
    focus(0, 9);
    // Row 9 holds no entry, so duplicate, copy and paste all do nothing. Paste gives null because
    // nothing has been copied yet.
    EXPECT_EQ(view.Duplicate(), nullptr);
    EXPECT_FALSE(view.Copy());
    EXPECT_EQ(view.Paste(), nullptr);

    // The copy is kept as it was when copied, even after the rung is gone.
    focus(1, 2);
    // Row 2 is now the original labelled rung.
    ASSERT_TRUE(view.Copy());
    view.LadderList()->DeleteAt(QPoint(0, 2));
    view.LadderList()->Clear();
    // On an empty program the copy is pasted unlabelled.
    EXPECT_EQ(Dump(view.Paste()), unlabelled);
    focus(0, 0);
    EXPECT_EQ(Dump(view.Paste()), unlabelled);
    EXPECT_EQ(view.LadderList()->Count(), 2);
    // With the cursor on the pasted rung, the second paste goes before it, so the first one moves
    // to index 1, row 2.
    EXPECT_EQ(view.LadderList()->Items(1)->Position, QPoint(0, 2));
}

TEST_F(LadderViewTest, ClipboardTextRoundTrip)
{
    const Lines labelled = rung("  <Head Label=\"Loop\"/>",
                                {"    <Contact Type=\"2\" VarType=\"DI\" VarName=\"X1\" />",
                                 "    <Contact Type=\"0\" VarType=\"Const\" Default=\"10\" />"},
                                {"    <Parallel>", "      <Coil Type=\"3\" VarName=\"Y1\"/>",
                                 "      <Jump Label=\"Loop\" />", "    </Parallel>"});
    open(concat({labelled, Comment}));
    resize(6, 6);
    // RungText is the ldx text of the entry under the cursor, byte for byte what LdxBytes gives
    // for those lines.
    EXPECT_EQ(view.RungText(), QString::fromUtf8(LdxBytes(labelled)));  // the mark is not part of the text
    focus(0, 2);
    EXPECT_EQ(view.RungText(), QString::fromUtf8(LdxBytes(Comment)));
    focus(0, 3);
    // Row 3 has no entry, so the text is empty.
    EXPECT_EQ(view.RungText(), QString());

    // Pasted at the end; a label that the program has already is dropped.
    const QString rungText = QString::fromUtf8(LdxBytes(labelled));
    const QString original = Dump(view.LadderList()->Items(0));
    // With the cursor still on empty row 3, the rung is appended. Its label "Loop" already exists,
    // so the copy's head has none.
    EXPECT_EQ(Dump(view.PasteRungText(rungText)), QString(original).replace("Head[Loop]", "Head[]"));
    // Pasted before the entry under the cursor, with the label when it is new.
    view.LadderList()->Delete(0);
    // After deleting entry 0 the layout is recalculated, so row 1 is the pasted rung again for the
    // next paste.
    view.Calc();
    focus(0, 1);
    TLadderNode* pasted = view.PasteRungText(rungText);
    EXPECT_EQ(Dump(pasted), original);
    EXPECT_EQ(view.LadderList()->IndexOf(pasted), 1);
    // "Loop" is no longer in the program, so this paste keeps it. The paste goes before the entry
    // in row 1 and takes that row.
    EXPECT_EQ(pasted->Position, QPoint(0, 1));

    const QString before = program();
    EXPECT_EQ(view.PasteRungText("some text"), nullptr);
    // Text that does not parse as a rung returns null. A rung element without its series throws,
    // and neither case changes the program.
    EXPECT_THROW(view.PasteRungText("<xml><Rung><Head /></Rung></xml>"), Exception);
    EXPECT_EQ(program(), before);
}

TEST_F(LadderViewTest, SystemClipboardCarriesTheRungText)
{
    open(concat({ParallelRung, Comment}));
    resize(6, 6);
    const QString parallel = Dump(view.LadderList()->Items(0));
    // Without a clipboard (batch mode) nothing is copied or pasted.
    EXPECT_FALSE(view.SaveRungToClipboard());
    EXPECT_FALSE(view.LoadRungFromClipboard());

    // A view without a Clipboard (the first two checks) reports false both ways. With one set, the
    // rung text goes through it.
    TMemoryClipboard clipboard;
    view.Clipboard = &clipboard;
    ASSERT_TRUE(view.SaveRungToClipboard());
    // The cursor is at 0,0 after loading, so the labelled parallel rung is saved.
    EXPECT_EQ(clipboard.text(), view.RungText());
    focus(0, 5);
    EXPECT_FALSE(view.SaveRungToClipboard());  // on no entry: the clipboard keeps its text
    ASSERT_TRUE(view.LoadRungFromClipboard());
    // The cursor is on empty row 5, so the clipboard rung is appended, without the label that the
    // program already has.
    EXPECT_EQ(program(), parallel + "\nComment[  note    ]\n" + QString(parallel).replace("Head[Two]", "Head[]"));
    clipboard.setText("not a rung");
    // Text that is not a rung returns false and adds nothing; the count stays at 3.
    EXPECT_FALSE(view.LoadRungFromClipboard());
    EXPECT_EQ(view.LadderList()->Count(), 3);
}

// ---- painting ------------------------------------------------------------------------

namespace {

const QString kReference = QStringLiteral(VELMARIS_SOURCE_DIR "/tests/ladder/data/every_node.png");

// One program with every kind of node: every contact and coil kind, a jump,
// labels, comments (one with a line break), nested parallels, constants and
// handles, function blocks with empty pin slots and a coil on the rung tail.
const Lines EveryNode = concat({
    {"<Comment Comments=\"  Every kind of node    \"", " />"},
    rung("  <Head Label=\"Start\"/>",
         {"    <Contact Type=\"0\" VarType=\"DI\" VarName=\"X1\" />",
          "    <Contact Type=\"1\" VarType=\"DI\" VarName=\"X2\" />",
          "    <Contact Type=\"2\" VarType=\"Virtual\" VarName=\"Counter\" />",
          "    <Contact Type=\"3\" VarType=\"DO\" VarName=\"Y1\" />"},
         {"    <Parallel>", "      <Coil Type=\"0\" VarName=\"Y1\"/>", "      <Coil Type=\"1\" VarName=\"Y2\"/>",
          "      <Coil Type=\"2\" VarName=\"Counter\"/>", "      <Coil Type=\"3\" VarName=\"Y1\"/>",
          "      <Coil Type=\"4\" VarName=\"Y2\"/>", "      <Coil Type=\"5\" VarName=\"Counter\"/>",
          "    </Parallel>"}),
    rung("  <Head Label=\"\"/>",
         {"    <Parallel>", "      <Series>", "        <Contact Type=\"0\" VarType=\"DI\" VarName=\"X1\" />",
          "        <Parallel>", "          <Contact Type=\"0\" VarType=\"DI\" VarName=\"X2\" />",
          "          <Contact Type=\"1\" VarType=\"DO\" VarName=\"Y1\" />", "        </Parallel>", "      </Series>",
          "      <Contact Type=\"0\" VarType=\"Const\" Default=\"10\" />", "    </Parallel>",
          "    <Contact Type=\"0\" VarType=\"Handle\" VarName=\"QGX_1_handle\" />"},
         {"    <Parallel>", "      <Coil Type=\"0\" />", "      <Jump Label=\"Start\" />", "    </Parallel>"}),
    {"<Comment Comments=\"first line&#13;&#10;second line\"", " />"},
    rung("  <Head Label=\"Timer\"/>",
         {"    <Function Name=\"TON\" Category=\"Timer\" DisplayName=\"TON\" Rows=\"2\">",
          "      <Pin NO=\"0\" Name=\"IN\" VarType=\"DI\" VarName=\"X1\" />",
          "      <Pin NO=\"1\" Name=\"PT\" VarType=\"Const\" Default=\"100\" />",
          "      <Pin NO=\"2\" Name=\"Q\" VarType=\"DO\" VarName=\"Y1\" />",
          "      <Pin NO=\"3\" Name=\"ET\" VarType=\"Virtual\" VarName=\"Counter\" />", "    </Function>",
          "    <Function Name=\"ADD\" Category=\"Math\" DisplayName=\"A &amp; B\" Rows=\"3\">",
          "      <Pin NO=\"0\" Name=\"EN\" />",
          "      <Pin NO=\"1\" Name=\"A\" VarType=\"Virtual\" VarName=\"Counter\" />",
          "      <Pin NO=\"2\" Name=\"B\" VarType=\"Const\" Default=\"-5\" />",
          "      <Pin NO=\"3\" Name=\"ENO\" />",
          "      <Pin NO=\"5\" Name=\"OUT\" VarType=\"Virtual\" VarName=\"Counter\" />",
          "    </Function>"},
         {"    <Coil Type=\"0\" VarName=\"Y2\"/>"}, {"  <Coil Type=\"4\" VarName=\"Y1\"/>"}),
});

// A contact that counts its paintings.
class CountingContact : public TLadderContact {
public:
    // Holds a reference to the test's counter, which must outlive the contact. The reference is
    // what lets the const Paint increment it.
    explicit CountingContact(int& APaints) : paints(APaints) {}
    void Paint(QPainter& Canvas, const QRect& AView) const override
    {
        ++paints;
        TLadderContact::Paint(Canvas, AView);
    }
    int& paints;
};

} // namespace

TEST_F(LadderViewTest, EveryNodePaintsLikeTheReviewedPicture)
{
    open(EveryNode);
    view.FitCellWidth();
    // The asserted 96 is the floor of CellWidthFor, so no name in the program widens the cells.
    ASSERT_EQ(TLadderNode::CellWidth(), 96);
    // One spare column and row beyond the program, so the picture also shows empty cells.
    resize(view.LadderList()->ColCount() + 1, view.LadderList()->RowCount() + 1);
    focus(2, 1);  // on the normally closed contact
    EXPECT_TRUE(LooksLikeTheReviewedPicture(view.Picture(), kReference));
}

TEST_F(LadderViewTest, ScrolledPaintingShowsTheSamePixelsShifted)
{
    open(EveryNode);
    view.FitCellWidth();
    const int cw = TLadderNode::CellWidth();
    resize(view.LadderList()->ColCount() + 1, view.LadderList()->RowCount() + 1);
    focus(3, 4);
    // The cursor's program cell is 3,4, because the view starts at 0,0.
    const QImage whole = view.Picture();
    // Scrolled by one column (the comments' first cells are out of view) and two rows.
    resize(6, 10);
    view.setViewLeft(1);
    view.setViewTop(2);
    // View 1,2 plus cursor 2,2 is the same program cell 3,4. So the scrolled picture should match
    // the whole one cropped at one cell width and two 40-pixel rows.
    focus(2, 2);
    const QImage part = view.Picture();
    ASSERT_EQ(part.size(), QSize(6 * cw, 10 * 40));
    EXPECT_EQ(part, whole.copy(QRect(QPoint(cw, 80), part.size())));

    // The cursor cell is the only difference it makes: its pixels inverted.
    focus(0, 0);
    const QImage moved = view.Picture();
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
            // The old cursor cell (2,2) and the new one (0,0) both differ, so both are compared
            // inverted.
            const bool onCursor = QRect(2 * cw, 80, cw, 40).contains(x, y) || QRect(0, 0, cw, 40).contains(x, y);
            // XOR with 0x00FFFFFF flips the red, green and blue bits and leaves alpha alone.
            const QRgb expected = onCursor ? (part.pixel(x, y) ^ 0x00FFFFFF) : part.pixel(x, y);
            ASSERT_EQ(moved.pixel(x, y), expected) << x << "," << y;
        }

    view.setWidth(0);
    // With zero width there is no picture. DrawView on a canvas draws nothing, so the red fill
    // stays.
    EXPECT_TRUE(view.Picture().isNull());
    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(Qt::red);
    QPainter canvas(&target);
    view.DrawView(canvas);  // nothing to draw
    EXPECT_EQ(target.pixel(5, 5), QColor(Qt::red).rgb());
}

TEST_F(LadderViewTest, NodesOutsideTheViewAreNotPainted)
{
    int paints = 0;
    for (int i = 0; i < 10; ++i)
        view.LadderList()->NewRung(LadderClass<TLadderContact>, -1);
    auto* last = static_cast<TLadderRung*>(view.LadderList()->Items(9));
    last->ContactSeries()->Delete(0, true);
    last->ContactSeries()->AddChild(std::make_unique<CountingContact>(paints));
    // The contact was swapped after layout, so Calc is needed to give it a position before
    // painting.
    view.Calc();
    resize(4, 3);
    view.Picture();
    // A 3-row view from the top shows rows 0 to 2, so the contact in row 9 is never painted.
    EXPECT_EQ(paints, 0);
    view.setViewTop(8);
    view.Picture();
    EXPECT_EQ(paints, 1);
    view.setViewLeft(2);
    view.Picture();
    // From column 2 the view shows columns 2 to 5, and the contact in column 1 is left out again.
    // The count stays at the one earlier paint.
    EXPECT_EQ(paints, 1);
}
