/*
 * A spin box with the given range, arrow buttons and acceleration while a button is held.
 */
#include "ui/uSpinEditSE.h"

TSpinEditSE::TSpinEditSE(QWidget* parent, int Minimum, int Maximum) : QSpinBox(parent)
{
    setRange(Minimum, Maximum);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setAccelerated(true);
}
