#pragma once
// The "Toolbox" page of the main window's left panel: the drawing, widget
// and system tools by page, each creating one control class on a frame.
// "Arrow" is the selection tool. Tools are named by their caption, which is
// never translated.
#include <QTreeWidget>
#include <functional>

class TToolbox : public QTreeWidget {
public:
    explicit TToolbox(QWidget* AParent = nullptr);

    // Shows one page (0 drawing, 1 widget, 2 system) with the others closed.
    void showPage(int APage);
    // The control class the chosen tool creates; empty for the arrow.
    QString currentClass() const;
    // Back to the selection tool of the open page.
    void selectArrow();
    // The control class of a tool caption ("Rectangle": "TFlexBox"); empty
    // for the arrow and for unknown captions.
    static QString ClassOfTool(const QString& ACaption);

    // The chosen tool changed: the class it creates (empty for the arrow).
    std::function<void(const QString& AClassName)> OnToolChange;
};
