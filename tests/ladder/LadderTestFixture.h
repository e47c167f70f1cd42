#pragma once
// Helpers for ladder tests: a structural dump of a ladder tree (what the file
// must keep), ladder file texts in the writer's form, and a fixture with an
// open project whose tags ladder variables resolve to.
#include "../project/ProjectTestFixture.h"

#include "ladder/uLadderBuilder.h"
#include "ladder/uLadderComp.h"
#include "ladder/uLadderFunctionBlock.h"
#include "ladder/uLadderNode.h"
#include "project/uIOItem.h"
#include "project/ULang.h"

#include <QBuffer>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>
#include <ostream>

[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
[[maybe_unused]] static void PrintTo(const QPoint& p, std::ostream* os) { *os << '(' << p.x() << ", " << p.y() << ')'; }

// A variable: "-" none, "@name" a project tag (not owned), "=value" an owned
// constant, "&name" an owned handle, "~type:name" another owned record.
inline QString DumpVar(const PLadderVar& v)
{
    if (!v)
        return QStringLiteral("-");
    const auto* var = dynamic_cast<const TLadderVar*>(v.get());
    if (var && !var->FIOItemNeedFree())
        return QLatin1Char('@') + v->IOName();
    if (v->VarIsConst())
        return QLatin1Char('=') + QString::number(v->IOItem()->DefaultValue);
    if (v->VarIsHandle())
        return QLatin1Char('&') + v->IOName();
    return QStringLiteral("~%1:%2").arg(IOTypeName(v->IOType()), v->IOName());
}

// The tree as text: every node with what it carries, children in brackets.
inline QString Dump(const TLadderNode* n)
{
    if (!n)
        return QStringLiteral("<none>");
    if (auto* list = dynamic_cast<const TLadderList*>(n)) {
        QStringList entries;
        for (const auto& e : list->FList)
            entries << Dump(e.get());
        return entries.join(QLatin1Char('\n'));
    }
    if (auto* block = dynamic_cast<const TLadderBlockList*>(n)) {
        QStringList children;
        for (const auto& c : block->FList)
            children << Dump(c.get());
        return block->XMLType() + QLatin1Char('(') + children.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    if (auto* c = dynamic_cast<const TLadderContact*>(n))
        return QStringLiteral("Contact%1%2").arg(c->ContactType).arg(DumpVar(c->LadderVar));
    if (auto* c = dynamic_cast<const TLadderCoil*>(n))
        return QStringLiteral("Coil%1%2").arg(c->CoilType).arg(DumpVar(c->LadderVar));
    if (auto* j = dynamic_cast<const TLadderJump*>(n))
        return QStringLiteral("Jump[%1]").arg(j->JumpLabel);
    if (auto* h = dynamic_cast<const TLadderRungHead*>(n))
        return QStringLiteral("Head[%1]").arg(h->RungLabel);
    if (auto* c = dynamic_cast<const TLadderComment*>(n))
        return QStringLiteral("Comment[%1]").arg(c->CommentString);
    if (auto* f = dynamic_cast<const TLadderFunctionBlock*>(n)) {
        QStringList pins;
        for (int slot = 0; slot < f->PinList.Count(); ++slot)
            if (const TLadderPin* p = f->PinList.Items(slot))
                pins << QStringLiteral("%1:%2%3").arg(slot).arg(p->PinName(), DumpVar(p->PinVar()));
        return QStringLiteral("Function[%1/%2/%3 %4x%5%6]{%7}")
            .arg(f->FunctionName, f->Category, f->DisplayName)
            .arg(f->Cols)
            .arg(f->Rows)
            .arg(f->ScanIO ? QStringLiteral(" ScanIO") : QString())
            .arg(pins.join(QLatin1Char(' ')));
    }
    return n->XMLType();
}

// A ladder file as the writer writes it: byte-order mark, the document lines
// around the given lines, CR LF after every line.
inline QByteArray LdxBytes(const std::vector<const char*>& lines)
{
    QByteArray bytes("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<xml>\r\n");
    for (const char* line : lines)
        bytes += QByteArray(line) + "\r\n";
    return bytes + "</xml>\r\n";
}

inline QByteArray SaveBytes(TLadderList& list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    list.SaveToStream(&buffer);
    return buffer.data();
}

// The tags of the test project, in project order.
inline QString LadderProjectTags()
{
    return QStringLiteral(
        "  <Virtual>\r\n"
        "      <IO Type=\"DI\" Name=\"X1\" />\r\n"
        "      <IO Type=\"DI\" Name=\"X2\" />\r\n"
        "      <IO Type=\"DO\" Name=\"Y1\" />\r\n"
        "      <IO Type=\"DO\" Name=\"Y2\" />\r\n"
        "      <IO Type=\"Virtual\" Name=\"Counter\" />\r\n"
        "      <IO Type=\"Const\" Name=\"Limit\" Default=\"950\" Const=\"1\" />\r\n"
        "      <IO Type=\"Virtual\" Name=\"RS485\" />\r\n"
        "      <IO Type=\"Virtual\" Name=\"x1\" Comment=\"same name in other case: never found\" />\r\n"
        "  </Virtual>");
}

// The function-block catalogue of the test installation.
inline TFunctionBlockFolder TestFunctionBlocks() { return TFunctionBlockFolder(Tdm().FBDir()); }

// What the compiler reads in a test: the open project, the test
// installation's catalogue and language, and the given dialogs.
inline TLadderContext TestLadderContext(IUserDialogs& dialogs)
{
    TLadderContext context = MakeLadderContext(Tdm());
    context.Dialogs = &dialogs;
    return context;
}

// An open project with the tags above; ladder files live in its folder.
class LadderFileTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        openText(ProjectXml(LadderProjectTags()));
    }

    // The project tag of that name (exact case).
    TIOItem* tag(const QString& name)
    {
        TItemList vars;
        project().GetVarList(vars);
        for (const auto& [n, item] : vars)
            if (n == name)
                return static_cast<TIOItem*>(item);
        return nullptr;
    }

    QString ldxPath(const QString& name = QStringLiteral("Main.ldx")) const { return workPath("P/" + name); }

    TLadderContext ladderContext() { return TestLadderContext(dialogs); }

    // Writes bytes as a ladder file and loads it into list.
    void load(TLadderList& list, const QByteArray& bytes, const QString& name = QStringLiteral("Main.ldx"))
    {
        WriteTestFile(ldxPath(name), bytes);
        list.LoadFromFile(ldxPath(name), &project());
    }
};
