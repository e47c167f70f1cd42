#pragma once
// The function-block selection dialog: the catalogue's categories on the
// left, the blocks of the selected category on the right.
#include "ladder/uFunctionBlocks.h"

#include <QDialog>

class QListWidget;
class QTableWidget;

class TFunctionBlockForm : public QDialog {
public:
    explicit TFunctionBlockForm(const TFunctionBlockFolder& AFolder, QWidget* AParent = nullptr);
    const TFunctionBlockCatalogue& Catalogue() const { return FCatalogue; }
    // OK only when a category is selected.
    void accept() override;

private:
    void fillBlocks();

    TFunctionBlockCatalogue FCatalogue;
    QListWidget* FCategories;
    QTableWidget* FBlocks;
};
