#pragma once
// The workspace project on a panel model with Ethernet and three serial
// lines, the workspace panel with the device and connection dialogs, and a
// script that plays the user's part in each modal dialog the commands open.
#include "WorkspaceFixture.h"

#include "project/uConnection.h"
#include "project/uDevice.h"
#include "project/uPadDriver.h"
#include "ui/uConnectionForm.h"
#include "ui/uWorkspacePanel.h"

#include <QComboBox>
#include <QDialog>
#include <deque>
#include <functional>

class DeviceDialogsTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        panel = std::make_unique<TWorkspacePanel>(nullptr, Tdm());
        Tdm().InitProject(panel->model());
        openProject(panel->model());
        Tdm().SetPadType("ZNT-7000", hoPortrait);
        Tdm().Project()->setIsOpen(true);
        panel->useDeviceDialogs(nullptr, exec());
    }
    void TearDown() override
    {
        EXPECT_TRUE(script.empty()) << script.size() << " dialogs were not opened";
        Tdm().CloseProject();
        panel.reset();
        WorkspaceTest::TearDown();
    }

    // Each modal dialog shows and runs the next step of the script, which
    // plays the user (ending with accept or reject); its result is the dialog's.
    TExecDialog exec()
    {
        return [this](QDialog& d) {
            if (script.empty()) {
                ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
                return int(QDialog::Rejected);
            }
            auto step = std::move(script.front());
            script.pop_front();
            d.show();
            step(d);
            return d.result();
        };
    }
    // A step for a dialog of type D.
    template <typename D>
    void then(std::function<void(D&)> play)
    {
        script.push_back([play = std::move(play)](QDialog& d) {
            D* dialog = dynamic_cast<D*>(&d);
            ASSERT_NE(dialog, nullptr) << "another dialog: " << d.objectName().toStdString();
            play(*dialog);
        });
    }

    template <typename W>
    static W* child(const QWidget& w, const char* name)
    {
        W* c = w.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Chooses an entry of a list as the user does (the "activated" signal included).
    static void choose(const QWidget& w, const char* list, const QString& text)
    {
        QComboBox* box = child<QComboBox>(w, list);
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << list << ": " << text.toStdString();
        box->setCurrentIndex(at);
        emit box->activated(at);
    }
    static QStringList entries(const QComboBox* box)
    {
        QStringList r;
        for (int i = 0; i < box->count(); ++i)
            r << box->itemText(i);
        return r;
    }

    THMIDeviceItem* device(int i) const { return Tdm().Project()->DeviceItems()->Device(i); }
    THMIConnectionCollection& connections() const { return *Tdm().Project()->ConnectionItems(); }

    std::unique_ptr<TWorkspacePanel> panel;
    std::deque<std::function<void(QDialog&)>> script;
};
