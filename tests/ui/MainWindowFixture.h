#pragma once
// The main window on a test installation, its messages recorded.
#include "TestInstall.h"
#include "ui/uMainForm.h"

#include <memory>

class MainWindowTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        form = std::make_unique<TMainForm>(Tdm());
        form->setDialogs(&dialogs);
    }
    void TearDown() override
    {
        form.reset();
        DataModuleTest::TearDown();
    }

    std::unique_ptr<TMainForm> form;
};
