// The ladder model: construction, grid geometry, inserting with wrapping, the
// add-at-cursor rules, delete and optimize, clone, move rung, labels, cell
// texts, tag search, contact and coil kinds, ladder variables.
#include "LadderTestFixture.h"

#include <QRegularExpression>
#include <deque>

namespace {

class LadderModelTest : public ::testing::Test {
protected:
    TLadderList list;
    // A deque is used because emplace_back on a deque never moves the elements already stored, so
    // the pointers passed to CreateRef stay valid as more tags are added; a vector could
    // reallocate and leave earlier variables pointing at freed storage.
    std::deque<TIOItem> tags;  // stand-ins for project tags

    // A variable on a tag of that name (not owned by the variable).
    PLadderVar tagVar(const QString& name, TIOType type = ioVirtual)
    {
        TIOItem& t = tags.emplace_back();
        t.IOName = name;
        t.IOType = type;
        return TLadderVar::CreateRef(&t);
    }

    // Cells are addressed as column x and row y of the laid-out grid, so tests call list.Calc()
    // before using this. Passing true asks for the leaf under the cell; with false, GetFocusNode
    // returns the enclosing list entry, as FocusFindsLeavesOrNothing checks at (1,1).
    TLadderNode* at(int x, int y) { return list.GetFocusNode(QPoint(x, y), true); }
    TLadderNode* named(TLadderNode* n, const QString& name)
    {
        // The null check lets add() pass a refused AddAt straight through, so tests can write
        // EXPECT_FALSE(add(...)) for rejected inserts.
        if (n)
            n->LadderVar = tagVar(name);
        return n;
    }
    TLadderNode* add(QPoint p, TConnectType ct, TInsertType it, const QString& name,
                     TLadderNodeClass cls = LadderClass<TLadderContact>)
    {
        return named(list.AddAt(p, cls, ct, it), name);
    }
    // Gives the Dump text of list entry i. Rungs read as Rung(Head ContactSeries(...)
    // CoilSeries(...) Tail); "-" marks an element without a variable, and "@name" marks one bound
    // to a tag.
    QString rung(int i) const { return Dump(list.Items(i)); }

    // Kinds of the entries, "*" marking the one that is or holds node.
    QString entries(const TLadderNode* node = nullptr) const
    {
        QStringList kinds;
        for (int i = 0; i < list.Count(); ++i)
            kinds << list.Items(i)->XMLType() + (node && node->GetHeadNode() == list.Items(i) ? "*" : "");
        return kinds.join(' ');
    }
};

} // namespace

// ---- construction and geometry -----------------------------------------------------

TEST_F(LadderModelTest, DefaultRungAndFunctionBlockRung)
{
    list.AddChild(TLadderRung::Create());
    list.AddChild(TLadderRung::CreateClass(LadderClass<TLadderFunctionBlock>));
    // Calc lays the entries out; the row and column counts and the cell lookups below depend on
    // it.
    list.Calc();
    EXPECT_EQ(rung(0), "Rung(Head[] ContactSeries(Contact0-) CoilSeries(Coil0-) Tail)");
    EXPECT_EQ(rung(1), "Rung(Head[] ContactSeries(Function[// 3x2]{}) CoilSeries(Coil0-) Tail)");
    EXPECT_TRUE(static_cast<TLadderRung*>(list.Items(1))->IsWellFormed());

    // Rung 0: one row; rung 1: as high as the block (2 rows), 1 + 3 + 1 + 1 columns.
    EXPECT_EQ(list.Items(0)->RowCount(), 1);
    EXPECT_EQ(list.Items(0)->ColCount(), 4);
    EXPECT_EQ(list.Items(1)->RowCount(), 2);
    EXPECT_EQ(list.Items(1)->ColCount(), 6);
    // The list stacks its entries: 1 row for rung 0 plus 2 for rung 1 gives 3 rows, and its width
    // is the widest rung, 6.
    EXPECT_EQ(list.RowCount(), 3);
    EXPECT_EQ(list.ColCount(), 6);
    // Rung 1 starts at row 1 because rung 0 fills row 0. The block covers columns 1 to 3 on rows 1
    // and 2, so (3,2) is its bottom-right cell.
    EXPECT_TRUE(dynamic_cast<TLadderFunctionBlock*>(at(3, 2)));
    // The coil follows the block's three columns, landing at column 4 on the rung's first row.
    EXPECT_TRUE(dynamic_cast<TLadderCoil*>(at(4, 1)));
    EXPECT_EQ(at(4, 2), nullptr);  // below the coil, beside the block
}

TEST_F(LadderModelTest, EmptyBlocksHaveNoSizeAndRectsFollowTheCellWidth)
{
    TLadderParallelBlock parallel;
    TLadderSeriesBlock series;
    // Blocks with no children contribute no rows or columns at all, which is why an emptied series
    // can stay in a rung without taking space.
    EXPECT_EQ(parallel.RowCount() + parallel.ColCount() + series.RowCount() + series.ColCount(), 0);

    list.NewRung(LadderClass<TLadderContact>, -1);
    list.Calc();
    // The cell width is shared through static accessors, so it is saved and restored to keep later
    // tests on the default width.
    const int saved = TLadderNode::CellWidth();
    TLadderNode::setCellWidth(100);
    // The contact in column 1 starts at x = 1 * 100 and is one cell wide. The height of 40 does
    // not follow the cell width.
    EXPECT_EQ(at(1, 0)->GetRect(), QRect(100, 0, 100, 40));
    // The rung's rect spans its four columns: 4 * 100 = 400.
    EXPECT_EQ(list.Items(0)->GetRect(), QRect(0, 0, 400, 40));
    TLadderNode::setCellWidth(saved);
}

TEST_F(LadderModelTest, FocusFindsLeavesOrNothing)
{
    // The comment goes in row 0 and the rung in row 1.
    list.NewRung(-1, "note");
    list.NewRung(LadderClass<TLadderContact>, -1);
    list.Calc();
    EXPECT_TRUE(dynamic_cast<TLadderComment*>(at(0, 0)));
    EXPECT_EQ(at(1, 0), nullptr);  // right of a comment's only column
    EXPECT_EQ(list.GetFocusNode(QPoint(1, 1), false), list.Items(1));
    EXPECT_TRUE(dynamic_cast<TLadderContact*>(at(1, 1)));
    // The rung covers columns 0 to 3 of its row (head, contact, coil, tail); column 4 is outside
    // it.
    EXPECT_EQ(list.GetRung(QPoint(3, 1)), list.Items(1));
    EXPECT_EQ(list.GetRung(QPoint(4, 1)), nullptr);
    // The index counts the comment entry before the rung. A rung that is not in any list reports
    // -1.
    EXPECT_EQ(static_cast<TLadderRung*>(list.Items(1))->Head()->RungIndex(), 1);
    EXPECT_EQ(TLadderRung::Create()->Head()->RungIndex(), -1);
}

// ---- insert and the add-at-cursor rules --------------------------------------------

TEST_F(LadderModelTest, InsertWrapsOnceAndJoinsTheBlockAfterwards)
{
    list.NewRung(LadderClass<TLadderContact>, -1);
    list.Calc();
    // Naming the default contact "a" lets the dumps tell the nodes apart.
    named(at(1, 0), "a");

    // After the wrap, a is at row 0 and b at row 1, both in column 1.
    ASSERT_TRUE(add({1, 0}, ctParallel, itAfter, "b"));  // wraps a into a parallel block
    EXPECT_EQ(rung(0), "Rung(Head[] ContactSeries(Parallel(Contact0@a Contact0@b)) CoilSeries(Coil0-) Tail)");
    ASSERT_TRUE(add({1, 1}, ctParallel, itAfter, "c"));  // next to b: the same block
    // Inserting before a puts d on row 0 and shifts a, b and c down one row each: a to row 1, b to
    // row 2, c to row 3.
    ASSERT_TRUE(add({1, 0}, ctParallel, itBefore, "d"));
    EXPECT_EQ(rung(0),
              "Rung(Head[] ContactSeries(Parallel(Contact0@d Contact0@a Contact0@b Contact0@c)) CoilSeries(Coil0-) Tail)");

    // (1,2) now holds b, because d was placed above it.
    ASSERT_TRUE(add({1, 2}, ctSerial, itAfter, "e"));  // b wraps into a series inside the parallel block
    // (1,2) still holds b, and b is already inside a series, so f joins that series in front of b
    // instead of wrapping again.
    ASSERT_TRUE(add({1, 2}, ctSerial, itBefore, "f"));
    EXPECT_EQ(rung(0), "Rung(Head[] ContactSeries(Parallel(Contact0@d Contact0@a Series(Contact0@f Contact0@b "
                       "Contact0@e) Contact0@c)) CoilSeries(Coil0-) Tail)");
    // Laid out again: four rows, the series three columns wide.
    EXPECT_EQ(list.Items(0)->RowCount(), 4);
    // 1 head column + 3 series columns + 1 coil column + 1 tail column = 6.
    EXPECT_EQ(list.Items(0)->ColCount(), 6);
    // Row 2 now reads f, b, e in columns 1 to 3.
    EXPECT_EQ(at(3, 2)->LadderVar->IOName(), "e");
    // The coil sits after the parallel block's three columns, on the rung's first row.
    EXPECT_TRUE(dynamic_cast<TLadderCoil*>(at(4, 0)));
    // c takes one column at (1,3), so the cells to its right on that row stay empty.
    EXPECT_EQ(at(2, 3), nullptr);  // right of c, inside the parallel block
}

TEST_F(LadderModelTest, InsertKeepsTheRungsOwnParts)
{
    list.NewRung(LadderClass<TLadderContact>, -1);
    list.Calc();
    auto* rungNode = static_cast<TLadderRung*>(list.Items(0));
    // Head, tail and the two series are never wrapped, nothing goes in front of
    // them; a coil added on the tail goes between the coil series and the tail.
    EXPECT_FALSE(rungNode->Head()->Insert(std::make_unique<TLadderContact>(), ctParallel, itAfter));
    EXPECT_FALSE(rungNode->Head()->Insert(std::make_unique<TLadderContact>(), ctSerial, itAfter));
    EXPECT_FALSE(rungNode->ContactSeries()->Insert(std::make_unique<TLadderContact>(), ctSerial, itAfter));
    // In a one-contact rung, column 3 of row 0 is the tail (head 0, contact 1, coil 2, tail 3).
    EXPECT_FALSE(add({3, 0}, ctParallel, itBefore, "x", LadderClass<TLadderCoil>));
    EXPECT_FALSE(add({3, 0}, ctSerial, itAfter, "x", LadderClass<TLadderCoil>));
    ASSERT_TRUE(add({3, 0}, ctSerial, itBefore, "extra", LadderClass<TLadderCoil>));
    EXPECT_EQ(rung(0), "Rung(Head[] ContactSeries(Contact0-) CoilSeries(Coil0-) Coil0@extra Tail)");
    // The extra coil pushed the tail to column 4, so (3,0) is now the extra coil itself, and a
    // parallel insert after it wraps the coil together with the jump.
    ASSERT_TRUE(add({3, 0}, ctParallel, itAfter, "jump", LadderClass<TLadderJump>));
    EXPECT_EQ(rung(0), "Rung(Head[] ContactSeries(Contact0-) CoilSeries(Coil0-) Parallel(Coil0@extra Jump[]) Tail)");
    EXPECT_TRUE(rungNode->IsWellFormed());
    // A detached node has no owner to insert into.
    TLadderContact lone;
    EXPECT_FALSE(lone.Insert(std::make_unique<TLadderContact>(), ctSerial, itAfter));
}

TEST_F(LadderModelTest, AddAtTheCursor)
{
    // Each case gives a cursor, an insert type, and the entry list expected afterwards.
    struct Case {
        const char* what;
        QPoint p;
        TInsertType it;
        const char* entries;  // "*" marks the entry that received the new node
    };
    // The program: a comment (row 0) and a rung (row 1).
    const Case cases[] = {
        {"nothing there: a new rung at the end", {7, 7}, itBefore, "Comment Rung Rung*"},
        {"comment, before", {0, 0}, itBefore, "Rung* Comment Rung"},
        {"comment, after", {0, 0}, itAfter, "Comment Rung* Rung"},
        {"head: before its rung, whatever the insert type", {0, 1}, itAfter, "Comment Rung* Rung"},
        {"contact: beside it in its rung", {1, 1}, itAfter, "Comment Rung*"},
        {"right of the rung counts as nothing", {5, 1}, itAfter, "Comment Rung Rung*"},
    };
    for (const Case& c : cases) {
        // The program is rebuilt for every case, so each case starts from the same comment and
        // one-contact rung.
        list.Clear();
        list.NewRung(-1, "note");
        list.NewRung(LadderClass<TLadderContact>, -1);
        list.Calc();
        // All cases use ctSerial; what varies is where the cursor lands and the insert type.
        TLadderNode* added = list.AddAt(c.p, LadderClass<TLadderContact>, ctSerial, c.it);
        ASSERT_TRUE(added) << c.what;
        EXPECT_EQ(entries(added), c.entries) << c.what;
    }
}

TEST_F(LadderModelTest, AddCommentAtTheCursor)
{
    list.NewRung(LadderClass<TLadderContact>, -1);
    list.Calc();
    // A contact cell refuses a comment and returns null. The head, an existing comment, and an
    // empty spot below accept one, as the final dump shows.
    EXPECT_EQ(list.AddCommentAt({1, 0}, "on a contact"), nullptr);
    EXPECT_TRUE(list.AddCommentAt({0, 0}, "before the rung"));
    // (0,0) now holds the comment just added, so this one goes above it.
    EXPECT_TRUE(list.AddCommentAt({0, 0}, "before the comment"));
    // (9,9) lies beyond every entry, so the comment is appended at the end.
    EXPECT_TRUE(list.AddCommentAt({9, 9}, "at the end"));
    EXPECT_EQ(Dump(&list), "Comment[before the comment]\nComment[before the rung]\n"
                           "Rung(Head[] ContactSeries(Contact0-) CoilSeries(Coil0-) Tail)\nComment[at the end]");
}

TEST_F(LadderModelTest, NestingStopsBeforeTheFileCouldNotBeReadBack)
{
    list.NewRung(LadderClass<TLadderContact>, -1);
    list.Calc();
    TLadderNode* node = at(1, 0);
    int wraps = 0;
    // The connect type alternates between parallel and serial, so each accepted insert tends to
    // wrap the node in a new block of the other kind and deepen its nesting. The loop ends at the
    // first refused insert.
    for (int i = 0; i < 300; ++i) {
        const int depth = node->Depth();
        if (!node->Insert(std::make_unique<TLadderContact>(), i % 2 ? ctSerial : ctParallel, itAfter))
            break;
        // The bool converts to 1 only when the insert made the node deeper.
        wraps += node->Depth() > depth;
    }
    EXPECT_GT(wraps, 200);
    // More than 200 but fewer than 300 wraps shows that the depth limit is reached within the 300
    // attempts.
    EXPECT_LT(wraps, 300);
    // QTemporaryDir deletes the directory and the saved file when it goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath("deep.ldx");
    list.SaveToFile(file);
    TLadderList back;
    back.LoadFromFile(file);
    // The deepest nesting the model allowed must survive a save and load unchanged.
    EXPECT_EQ(Dump(&back), Dump(&list));
}

// ---- delete and optimize -------------------------------------------------------------

TEST_F(LadderModelTest, DeletingOneOfTwoBranchesUnwrapsTheParallelBlock)
{
    list.NewRung(LadderClass<TLadderContact>, -1);
    list.Calc();
    named(at(1, 0), "a");
    add({1, 0}, ctParallel, itAfter, "b");
    // (1,1) is b. Once it is removed, the parallel block has a single branch left and gives way to
    // a alone.
    ASSERT_TRUE(list.DeleteAt({1, 1}));
    EXPECT_EQ(rung(0), "Rung(Head[] ContactSeries(Contact0@a) CoilSeries(Coil0-) Tail)");

    // The only contact of the contact series: the series stays, empty.
    ASSERT_TRUE(list.DeleteAt({1, 0}));
    EXPECT_EQ(rung(0), "Rung(Head[] ContactSeries() CoilSeries(Coil0-) Tail)");
    EXPECT_TRUE(static_cast<TLadderRung*>(list.Items(0))->IsWellFormed());
    // Because the emptied contact series takes no columns, the coil moves from column 2 to column
    // 1.
    EXPECT_TRUE(dynamic_cast<TLadderCoil*>(at(1, 0)));  // the coil moved left
}

TEST_F(LadderModelTest, OptimizeRemovesEmptySeriesAndUnwrapsSingleChildren)
{
    // Builds Parallel(Series(x), y, Parallel()) by hand, then swaps it in for the rung's default
    // contact.
    auto parallel = std::make_unique<TLadderParallelBlock>();
    auto series = std::make_unique<TLadderSeriesBlock>();
    named(series->AddChild(std::make_unique<TLadderContact>()), "x");
    parallel->AddChild(std::move(series));
    named(parallel->AddChild(std::make_unique<TLadderContact>()), "y");
    parallel->AddChild(std::make_unique<TLadderParallelBlock>());  // empty: never kept
    list.NewRung(LadderClass<TLadderContact>, -1);
    auto* contacts = static_cast<TLadderRung*>(list.Items(0))->ContactSeries();
    contacts->Clear();
    contacts->AddChild(std::move(parallel));
    list.Calc();

    // Removing x leaves its series empty, so the series goes. The empty parallel is dropped too,
    // and the parallel left with only y is unwrapped, as the dump shows.
    ASSERT_TRUE(list.DeleteAt({1, 0}));  // x, the only element of its series
    EXPECT_EQ(rung(0), "Rung(Head[] ContactSeries(Contact0@y) CoilSeries(Coil0-) Tail)");
}

TEST_F(LadderModelTest, DeletingAtHeadsCommentsAndRails)
{
    list.NewRung(-1, "note");
    list.NewRung(LadderClass<TLadderContact>, -1);
    list.NewRung(LadderClass<TLadderContact>, -1);
    list.Calc();
    // The rows are: comment 0, first rung 1, second rung 2. Column 3 of a one-contact rung is its
    // tail, which cannot be deleted.
    EXPECT_FALSE(list.DeleteAt({3, 1}));  // the tail
    EXPECT_FALSE(list.DeleteAt({8, 8}));  // nothing
    EXPECT_TRUE(list.DeleteAt({0, 1}));   // head: the whole rung
    EXPECT_EQ(entries(), "Comment Rung");
    EXPECT_TRUE(list.DeleteAt({0, 0}));
    EXPECT_EQ(entries(), "Rung");
}

// ---- clone, move, labels ---------------------------------------------------------------

TEST_F(LadderModelTest, CloneIsIndependentAndDropsTheRungLabel)
{
    auto original = TLadderRung::CreateClass(LadderClass<TLadderFunctionBlock>);
    original->Head()->RungLabel = "L1";
    auto* block = static_cast<TLadderFunctionBlock*>(original->ContactSeries()->Items(0));
    block->FunctionName = "TON";
    block->Category = "Timer";
    block->DisplayName = "TON";
    block->ScanIO = true;
    // Pins are stored by slot, and slot 2 is left unset. The dump lists keys 0, 1 and 3, and the
    // block still reads 3x2.
    block->PinList.Put(0, std::make_unique<TLadderPin>("IN", tagVar("X1")));
    block->PinList.Put(1, std::make_unique<TLadderPin>("PT", TLadderVar::CreateConst(100)));
    block->PinList.Put(3, std::make_unique<TLadderPin>("ET"));
    auto* coil = static_cast<TLadderCoil*>(original->CoilSeries()->Items(0));
    // The integer kind shows in the dump as the digit after Coil, giving Coil3.
    coil->CoilType = 3;
    coil->LadderVar = tagVar("Y1");
    auto jump = std::make_unique<TLadderJump>();
    jump->JumpLabel = "L1";
    // The jump is placed in parallel with the coil, so the coil series holds Parallel(Coil3@Y1
    // Jump[L1]).
    coil->Insert(std::move(jump), ctParallel, itAfter);
    auto contact = std::make_unique<TLadderContact>();
    contact->ContactType = 2;
    contact->LadderVar = TLadderVar::CreateConst(7);
    original->ContactSeries()->AddChild(std::move(contact));

    const std::unique_ptr<TLadderNode> copy = original->Clone();
    // The copy matches the original in every way except the blank rung label, so the copy does not
    // duplicate label L1.
    EXPECT_EQ(Dump(copy.get()), Dump(original.get()).replace("Head[L1]", "Head[]"));
    EXPECT_EQ(Dump(copy.get()), "Rung(Head[] ContactSeries(Function[TON/Timer/TON 3x2 ScanIO]{0:IN@X1 1:PT=100 3:ET-} "
                                "Contact2=7) CoilSeries(Parallel(Coil3@Y1 Jump[L1])) Tail)");

    // Owned records are copied; project tags stay shared.
    auto* copyContact = static_cast<TLadderRung*>(copy.get())->ContactSeries()->Items(1);
    auto* copyBlock = static_cast<TLadderFunctionBlock*>(static_cast<TLadderRung*>(copy.get())->ContactSeries()->Items(0));
    // Writing through the copy's constant records must leave the original constants showing 7 and
    // 100.
    copyContact->LadderVar->IOItem()->DefaultValue = 8;
    copyBlock->PinList.Items(1)->PinVar()->IOItem()->DefaultValue = 200;
    EXPECT_EQ(original->ContactSeries()->Items(1)->LadderVar->DisplayName(), "7");
    EXPECT_EQ(block->PinList.Items(1)->PinVar()->DisplayName(), "100");
    // Each constant in the copy gets a name of its own, whereas the tag-bound pin IN shares the
    // same project tag record.
    EXPECT_NE(copyContact->LadderVar->IOName(), original->ContactSeries()->Items(1)->LadderVar->IOName());
    EXPECT_EQ(copyBlock->PinList.Items(0)->PinVar()->IOItem(), block->PinList.Items(0)->PinVar()->IOItem());
    EXPECT_EQ(TLadderComment::CreateWithString("x")->Clone()->XMLType(), "Comment");
}

TEST_F(LadderModelTest, MoveRungStaysInsideTheProgram)
{
    list.NewRung(-1, "a");
    list.NewRung(-1, "b");
    list.NewRung(-1, "c");
    // MoveRung(index, up) returns the new index, or -1 when the move would leave the list: rung 0
    // cannot move up and rung 2 cannot move down.
    EXPECT_EQ(list.MoveRung(0, true), -1);
    EXPECT_EQ(list.MoveRung(2, false), -1);
    // Moving a down gives b a c. Then moving index 2 (c) up gives b c a.
    EXPECT_EQ(list.MoveRung(0, false), 1);
    EXPECT_EQ(list.MoveRung(2, true), 1);
    EXPECT_EQ(Dump(&list), "Comment[b]\nComment[c]\nComment[a]");
}

TEST_F(LadderModelTest, LabelsCountCommentsAndIgnoreBlanks)
{
    list.NewRung(LadderClass<TLadderContact>, -1)->Head()->RungLabel = "Start";
    list.NewRung(-1, "note");
    list.NewRung(LadderClass<TLadderContact>, -1)->Head()->RungLabel = "   ";
    list.NewRung(LadderClass<TLadderContact>, -1)->Head()->RungLabel = "  Loop ";
    // Labels are trimmed and blank ones are skipped. Index is the entry position, so the comment
    // counts, and "Loop" reports 3.
    const QList<TLadderLabel> labels = list.GetLabelList();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0].Label, "Start");
    EXPECT_EQ(labels[0].Index, 0);
    EXPECT_EQ(labels[1].Label, "Loop");
    EXPECT_EQ(labels[1].Index, 3);
    // The lookup ignores case, and an unknown label gives -1.
    EXPECT_EQ(list.LabelIndex("LOOP"), 3);
    EXPECT_EQ(list.LabelIndex("none"), -1);
}

// ---- cell texts and search ---------------------------------------------------------------

namespace {

// rung 0: contact Start (1,0), coil Motor (2,0)
// rung 1: function block at (1,1)-(3,2): IN=StartDelay, PT=5, Q=motor_on, ET=Timer; coil (4,1)
// comment (row 3)
// rung 2: contact START (1,4) in parallel with a jump
class LadderSearchTest : public LadderModelTest {
protected:
    void SetUp() override
    {
        // The geometry described above depends on the order of these NewRung calls; the calls
        // append entries in sequence.
        auto* r0 = list.NewRung(LadderClass<TLadderContact>, -1);
        r0->ContactSeries()->Items(0)->LadderVar = tagVar("Start");
        r0->CoilSeries()->Items(0)->LadderVar = tagVar("Motor");
        auto* r1 = list.NewRung(LadderClass<TLadderFunctionBlock>, -1);
        block = static_cast<TLadderFunctionBlock*>(r1->ContactSeries()->Items(0));
        block->FunctionName = "TON";
        block->DisplayName = "Delay";
        block->PinList.Put(0, std::make_unique<TLadderPin>("IN", tagVar("StartDelay")));
        block->PinList.Put(1, std::make_unique<TLadderPin>("PT", TLadderVar::CreateConst(5)));
        block->PinList.Put(2, std::make_unique<TLadderPin>("Q", tagVar("motor_on")));
        block->PinList.Put(3, std::make_unique<TLadderPin>("ET", tagVar("Timer")));
        list.NewRung(-1, "START");
        auto* r2 = list.NewRung(LadderClass<TLadderContact>, -1);
        r2->ContactSeries()->Items(0)->LadderVar = tagVar("START");
        // The jump in parallel with the coil gives rung 2 a second row, so the jump sits at (2,5).
        r2->CoilSeries()->Items(0)->Insert(std::make_unique<TLadderJump>(), ctParallel, itAfter);
        list.Calc();
    }
    QList<QPoint> hits(const QString& name, TFindOptions options)
    {
        list.SearchTag(name, options);
        // SearchTag fills lstSearchTag, and the helper returns the hits found.
        return list.lstSearchTag;
    }
    TLadderFunctionBlock* block = nullptr;
};

} // namespace

TEST_F(LadderSearchTest, CellTexts)
{
    const struct {
        QPoint cell;
        const char* text;
    } cases[] = {
        {{1, 0}, "Start"}, {{2, 0}, "Motor"},      {{1, 1}, "StartDelay"}, {{2, 1}, "Delay [TON]"},
        {{2, 2}, "Delay [TON]"}, {{3, 1}, "motor_on"}, {{3, 2}, "Timer"},  {{1, 2}, ""},  // the constant
        {{4, 2}, ""},            {{0, 3}, ""},         {{2, 5}, ""},        {{1, 4}, "START"},
    };
    // The block's middle column shows "DisplayName [FunctionName]" on both of its rows, and each
    // side column shows the pin variable on its row. Constant pins, empty cells beside the coil,
    // comment rows and jumps give empty text.
    for (const auto& c : cases)
        EXPECT_EQ(TLadderList::GetCellVarName(&list, c.cell.x(), c.cell.y()), c.text) << c.cell.x() << "," << c.cell.y();
    // The longest cell text that is a variable name is "StartDelay", 10 characters; the block
    // title "Delay [TON]" is not counted.
    EXPECT_EQ(TLadderList::VarNameMaxLen(&list), 10);  // StartDelay
    // A null list gives 0.
    EXPECT_EQ(TLadderList::VarNameMaxLen(nullptr), 0);
}

TEST_F(LadderSearchTest, SearchMatchesByOptions)
{
    const struct {
        const char* name;
        TFindOptions options;
        QList<QPoint> hits;
    } cases[] = {
        {"START", 0, {{1, 0}, {1, 1}, {1, 4}}},
        {"START", frWholeWord, {{1, 0}, {1, 4}}},
        {"Start", frMatchCase, {{1, 0}, {1, 1}}},
        {"start", frMatchCase | frWholeWord, {{1, 0}, {1, 4}}},  // whole words compare ignoring case
        {"MOTOR", 0, {{2, 0}, {3, 1}}},
        {"TIMER", 0, {{3, 2}}},
        {"C_", 0, {}},  // constants are never found
    };
    for (const auto& c : cases)
        EXPECT_EQ(hits(c.name, c.options), c.hits) << c.name;
}

TEST_F(LadderSearchTest, NextAndPreviousWrapAround)
{
    // Before any search, both directions report (-1,-1).
    EXPECT_EQ(list.SearchTagNext(), QPoint(-1, -1));  // no search yet
    // SearchTag returns the number of hits. The cursor starts before the first hit, so the first
    // Next gives hit 0.
    ASSERT_EQ(list.SearchTag("START", 0), 3);
    EXPECT_EQ(list.SearchTagNext(), QPoint(1, 0));
    EXPECT_EQ(list.SearchTagNext(), QPoint(1, 1));
    EXPECT_EQ(list.SearchTagNext(), QPoint(1, 4));
    // After the last hit, Next wraps around to the first.
    EXPECT_EQ(list.SearchTagNext(), QPoint(1, 0));
    // From the first hit, Previous wraps around to the last.
    EXPECT_EQ(list.SearchTagPrevious(), QPoint(1, 4));
    EXPECT_EQ(list.SearchTagPrevious(), QPoint(1, 1));

    // A search with no hits gives (-1,-1) in both directions.
    ASSERT_EQ(list.SearchTag("NOTHING", 0), 0);
    EXPECT_EQ(list.SearchTagNext(), QPoint(-1, -1));
    EXPECT_EQ(list.SearchTagPrevious(), QPoint(-1, -1));
    // A fresh search starts before the first hit, also going backwards.
    list.SearchTag("MOTOR", 0);
    // With hits (2,0) and (3,1), the first Previous wraps around to the last hit.
    EXPECT_EQ(list.SearchTagPrevious(), QPoint(3, 1));
}

// ---- kinds, outputs, variables ------------------------------------------------------------

TEST(LadderKinds, KeysAndToggling)
{
    TLadderContact contact;
    TLadderCoil coil;
    const struct {
        QChar key;
        int contactKind;  // -1: not a contact key
        int coilKind;
    } cases[] = {{' ', 0, 0},  {'\\', 1, 1}, {'P', 2, 4}, {'p', 2, 4}, {'N', 3, 5},
                 {'n', 3, 5},  {'S', -1, 2}, {'s', -1, 2}, {'R', -1, 3}, {'r', -1, 3}, {'x', -1, -1}};
    for (const auto& c : cases) {
        // Both kinds are reset to 1 before each key, so a refused key can be seen by the kind
        // staying at 1.
        contact.ContactType = coil.CoilType = 1;
        EXPECT_EQ(contact.KeyPress(c.key), c.contactKind >= 0) << c.key.toLatin1();
        EXPECT_EQ(contact.ContactType, c.contactKind >= 0 ? c.contactKind : 1) << c.key.toLatin1();
        EXPECT_EQ(coil.KeyPress(c.key), c.coilKind >= 0) << c.key.toLatin1();
        EXPECT_EQ(coil.CoilType, c.coilKind >= 0 ? c.coilKind : 1) << c.key.toLatin1();
    }
    // A jump accepts no kind key.
    EXPECT_FALSE(TLadderJump().KeyPress(' '));
    contact.ContactType = 3;
    contact.ToggleType();
    coil.CoilType = 5;
    coil.ToggleType();
    // The expected sum of 0 means ToggleType brought the contact from 3 and the coil from 5 back
    // to 0.
    EXPECT_EQ(contact.ContactType + coil.CoilType, 0);
}

TEST(LadderKinds, OnlyCoilsCountAsOutputs)
{
    TLadderParallelBlock parallel;
    parallel.AddChild(std::make_unique<TLadderJump>());
    parallel.AddChild(std::make_unique<TLadderContact>());
    // Jumps and contacts do not count as outputs.
    EXPECT_FALSE(parallel.ContainOut());
    auto series = std::make_unique<TLadderSeriesBlock>();
    series->AddChild(std::make_unique<TLadderCoil>());
    parallel.AddChild(std::move(series));
    // The coil is nested in a series inside the block, so ContainOut looks through nested blocks.
    EXPECT_TRUE(parallel.ContainOut());
}

TEST(LadderVar, RecordsConstantsAndHandles)
{
    TLadderVar fresh;
    // A default variable holds a record of its own, with an empty name, which it is responsible
    // for freeing.
    EXPECT_TRUE(fresh.FIOItemNeedFree());
    ASSERT_TRUE(fresh.IOItem());
    EXPECT_EQ(fresh.IOName(), "");

    const PLadderVar a = TLadderVar::CreateConst(-3), b = TLadderVar::CreateConst(10);
    EXPECT_TRUE(a->VarIsConst());
    EXPECT_EQ(a->IOName(), a->UniqIOName());
    // Constants get generated names of "C_" followed by lowercase hex digits. The generated name
    // equals the unique name and differs between constants, while the display name shows the
    // value.
    EXPECT_TRUE(QRegularExpression("^C_[0-9a-f]+$").match(a->IOName()).hasMatch()) << a->IOName().toStdString();
    EXPECT_NE(a->IOName(), b->IOName());
    EXPECT_EQ(a->DisplayName(), "-3");

    const PLadderVar h = TLadderVar::CreateHandle("RS485");
    EXPECT_TRUE(h->VarIsHandle());
    EXPECT_EQ(h->DisplayName(), "RS485");
    // A handle displays the name it was created with, and its record's default value is 0.
    EXPECT_EQ(h->IOItem()->DefaultValue, 0);

    TIOItem tag;
    tag.IOName = "X1";
    fresh.putIOItem(&tag);
    // Taking an outside tag clears the need to free it.
    EXPECT_FALSE(fresh.FIOItemNeedFree());
    fresh.putIOName("X9");
    // Renaming through the variable writes straight into the shared tag.
    EXPECT_EQ(tag.IOName, "X9");
    fresh.putIOItem(nullptr);
    EXPECT_EQ(fresh.IOName(), "");
    // Once the record is set to null, the name reads empty, and a clone carries no record either.
    EXPECT_EQ(fresh.Clone()->IOItem(), nullptr);
}
