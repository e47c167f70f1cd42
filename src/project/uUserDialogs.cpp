/*
 * Answers the dialog interface without a window: each message is printed to standard error after
 * its kind, every question is answered Yes, and input boxes report OK with their text unchanged.
 */
#include "project/uUserDialogs.h"

#include <cstdio>

namespace {
void printMessage(const char* kind, const QString& text)
{
    QString t = text;
    // Each carriage return becomes a line break, so "\r\n" prints as two breaks; the text is then
    // encoded in the local 8-bit encoding.
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "%s: %s\n", kind, t.toLocal8Bit().constData());
}
}

void TBatchDialogs::information(const QString& text, const QString&) { printMessage("info", text); }
void TBatchDialogs::warning(const QString& text, const QString&) { printMessage("warning", text); }
void TBatchDialogs::error(const QString& text, const QString&) { printMessage("error", text); }

TDialogAnswer TBatchDialogs::question(const QString& text, bool, const QString&)
{
    printMessage("question (answered yes)", text);
    return TDialogAnswer::Yes;
}

// Returning true with value untouched makes callers go on with the initial text.
bool TBatchDialogs::inputText(const QString&, const QString&, QString&) { return true; }

void TBatchDialogs::openSetupDevice()
{
    printMessage("note", QStringLiteral("The panel's static network address is incomplete (IP, MASK or GATEWAY is "
                                        "empty): set it with Setup Device in the IDE."));
}
