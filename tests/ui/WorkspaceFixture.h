#pragma once
// A small project in a temporary folder for the workspace tests: two
// programs, a C file, a connection with a device of one channel tag, and
// virtual tags at the top and in a folder.
#include "TestInstall.h"

#include "project/uDM.h"
#include "project/uOpenProject.h"
#include "project/uProject.h"

#include <QAbstractItemModel>
#include <string>

inline const char* const WorkspaceProjectText = R"xml(<?xml version="1.0"?>
<xml>
<Project Version ="1.4">
  <Files>
    <File Name="P.hwd" />
    <File Name="handlers.c" />
  </Files>
  <Program>
    <Logic Type="" Name="A.ldx" />
    <Logic Type="" Name="B.ldx" />
  </Program>
  <Connections>
    <Connection Name="eth" Interface="TCPIP" Protocol="TCPIP" IP="10.0.0.2" Port="502" Server="False" SilentTime="0" />
  </Connections>
  <Devices>
    <Device Name="Pump" Connection="eth" Series="User_Define(MTCPM)" Model="" NetID="1" Timeout="200" ScanTime="100" WriteAOM="0">
      <IO Type="DI" Name="Pump_DI0" RawName="DI0" />
    </Device>
  </Devices>
  <Virtual>
    <IO Type="Virtual" Name="Speed" />
    <Folder Name="Alarms">
      <IO Type="Virtual" Name="HighLevel" />
    </Folder>
  </Virtual>
</Project>
</xml>
)xml";

// The index of the node reached through the labels (top-level label first).
inline QModelIndex Find(const QAbstractItemModel& m, const QStringList& path)
{
    QModelIndex at;
    for (const QString& label : path) {
        const QModelIndexList hits = m.match(m.index(0, 0, at), Qt::DisplayRole, label, 1, Qt::MatchExactly);
        if (hits.isEmpty())
            return QModelIndex();
        at = hits.first();
    }
    return at;
}

// The labels of a node's children, separated by blanks.
inline std::string Children(const QAbstractItemModel& m, const QModelIndex& parent)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(parent); ++r)
        out << m.index(r, 0, parent).data().toString();
    return out.join(' ').toStdString();
}

class WorkspaceTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        Tdm().setDialogs(&dialogs);
    }
    void TearDown() override
    {
        Tdm().CloseProject();
        Tdm().setDialogs(nullptr);
        DataModuleTest::TearDown();
    }
    // Writes the project with its program files and opens it into tree.
    void openProject(IItemTreeView* tree)
    {
        for (const char* f : {"A.ldx", "B.ldx", "handlers.c", "P.hwd"})
            WriteTestFile(workPath(QString("P/") + f), f);
        WriteTestFile(workPath("P/P.hxp"), WorkspaceProjectText);
        OpenProjectFile(workPath("P/P.hxp"), tree);
        Tdm().isSaved = true;
    }
};
