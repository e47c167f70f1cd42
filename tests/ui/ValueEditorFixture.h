#pragma once
// A value editor opened as the inspector opens it, through its property's
// Edit(): the dialog the registered editor shows goes to `user`, who plays
// the user on it and answers how it closed.
#include "TestInstall.h"
#include "document/uFlexPanel.h"
#include "document/uFlexRegistration.h"
#include "project/uDM.h"
#include "ui/uValueEditors.h"

#include <QDialog>
#include <QFileInfo>
#include <functional>

template <class TForm>
class ValueEditorTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        RegisterStoredClassNames();
        RegisterFlexControls();
        RegisterValueEditors(
            Tdm(),
            [this](QDialog& d) {
                shown << d.objectName();
                auto* form = dynamic_cast<TForm*>(&d);
                return form && user ? user(*form) : int(QDialog::Rejected);
            },
            [this](const QString& f, bool written) { closed << QFileInfo(f).fileName() + (written ? "+" : "-"); });
    }
    void TearDown() override
    {
        UnregisterValueEditors();
        DataModuleTest::TearDown();
    }

    std::function<int(TForm&)> user;
    QStringList shown;   // the object names of the dialogs opened
    QStringList closed;  // the event editor's header on closing, "+" when written
};
