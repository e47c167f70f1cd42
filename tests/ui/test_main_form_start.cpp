// The main window as the program starts it: no project open.
#include "TestInstall.h"
#include "ui/uMainForm.h"

#include <QMenuBar>

class MainFormTest : public DataModuleTest {};

TEST_F(MainFormTest, StartsWithTheFileMenu)
{
    TMainForm form;
    bool hasFile = false;
    for (QAction* menu : form.menuBar()->actions())
        hasFile = hasFile || menu->text() == QStringLiteral("&File");
    EXPECT_TRUE(hasFile);
}
