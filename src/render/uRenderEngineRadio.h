#pragma once
// The emitter of radio buttons. The radio buttons among the direct children
// of one parent (a frame or a group) with the same "RadioGroup" form a group
// on the panel: a container widget that holds them as a chain. The group's
// first member, in child order, emits the container and every member's
// structure, insertion and removal; the other members emit none of these.
// Handlers and declarations are every member's own.
#include "render/uRenderEngine.h"

#include <vector>

class TFlexRadioButton;

class TFlexRadioButtonRenderEngine : public TWidgetRenderEngine {
public:
    TFlexRadioButtonRenderEngine(TFlexRadioButton* AButton, const TFrameRender& AFrame);
    void DeclareWidget(TFStrings& AText) override;
    void DeclareFunction(TFStrings& AText) override;
    void DeclareHeader(TFStrings& AText) override;
    void AddWidget(TFStrings& AText) override;
    void RemoveWidget(TFStrings& AText) override;

private:
    // The members of the button's group, in child order.
    std::vector<TFlexRadioButton*> Members() const;
    // Whether the button is its group's first member (which emits for all).
    bool EmitsGroup() const;
    // "radio" + "Group<n>" + the parent's name: the container's name.
    QString ContainerName() const;
    // The radio button's structure within its group.
    void DeclareMember(TFStrings& AText, const TFlexRadioButton* ANext, int ASelected, int ACount) const;
    QString HandlerName() const;

    TFlexRadioButton* FButton;
};
