#pragma once
// A frame editor with a new document followed by an inspector window, and
// helpers that arrange controls, select them and read the inspector's rows.
#include "TestInstall.h"
#include "document/uFlexComplexProps.h"
#include "document/uFlexHistory.h"
#include "document/uFlexLayer.h"
#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "project/uDM.h"
#include "ui/uFlexChildForm.h"
#include "ui/uFlexInspector.h"
#include "ui/uFmInspector.h"
#include "ui/uInspectorModel.h"

#include <QTest>
#include <memory>

class InspectorTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        form = std::make_unique<TFlexChildForm>(Tdm());
        inspector = std::make_unique<TfmInspector>();
        inspector->setDialogs([this] { return &dialogs; });
        inspector->resize(320, 600);
        inspector->SetFrameEditor(form.get());
        history()->setActive(true);
    }
    void TearDown() override
    {
        inspector.reset();
        form.reset();
        DataModuleTest::TearDown();
    }

    // The fixture's editor may be gone (a test closes it).
    TFlexPanel* panel() const { return form->Document(); }
    TFlexCustomScheme* frame() const { return panel()->ActiveScheme(); }
    TInspectorModel* model() const { return inspector->Inspector()->Model(); }
    THistory* history() const { return panel()->History(); }

    TFlexControl* create(const char* cls, qint32 left = 0)
    {
        return panel()->CreateControl(QLatin1String(cls), left, 0, 20000, 20000);
    }
    // Selects the controls in order and lets the queued refresh run.
    void select(const std::vector<TFlexControl*>& controls)
    {
        panel()->BeginSelectionUpdate();
        panel()->UnselectAll();
        for (TFlexControl* c : controls)
            panel()->Select(c);
        panel()->EndSelectionUpdate();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !inspector->RefreshPending(); }));
    }
    TCustomProp* prop(TFlexControl* c, const QString& name) const { return c->Props()->ByName(name); }
    QString value(TFlexControl* c, const QString& name) const { return prop(c, name)->DisplayValue(); }
    int row(const QString& name) const { return model()->RowOf(name); }

    std::unique_ptr<TFlexChildForm> form;
    std::unique_ptr<TfmInspector> inspector;
};
