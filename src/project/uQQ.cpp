/*
 * Expands templates by replacing each macro reference with the value stored under its name, and
 * keeps that table of values together with a stack of saved copies. Names are stored and looked up
 * in lower case, so a reference matches a name whatever its letter case. Push copies the whole
 * table onto the stack and Pop brings back the latest copy, so a caller can set values for a while
 * and then restore them. GlobalQV holds one function-local static table for the process, and qq
 * expands with it.
 */
#include "project/uQQ.h"

namespace {

// Only ASCII digits, letters and the underscore belong to a name; any other character, accented
// letters included, ends it.
bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

QString keyOf(QStringView name) { return name.toString().toLower(); }

} // namespace

QString TQV::Execute(const QString& ATemplate) const
{
    const qsizetype n = ATemplate.size();
    if (n == 0)
        return QString();
    const QChar M = FMacroChar;
    QString out;
    out.reserve(n);
    qsizetype i = 0;
    // With "$" as macro char: "a${x}b" where x is "1" gives "a1b", "$&" gives "$", "$$x" gives "$"
    // followed by x's value, and a name without a value gives nothing.
    while (i < n) {
        const QChar c = ATemplate[i++];
        if (c != M) {
            out += c;
            continue;
        }
        // A macro reference starts right after M.
        const qsizetype start = i;
        qsizetype pos = i;
        bool brace = false;
        if (pos < n && ATemplate[pos] == QLatin1Char('{')) {
            brace = true;
            ++pos;
        }
        qsizetype nameStart = pos, nameEnd = pos;
        if (pos < n && ATemplate[pos] == QLatin1Char('&')) {
            ++pos;  // "$&": the name stays empty
        } else {
            while (pos < n && isNameChar(ATemplate[pos]))
                ++pos;
            nameEnd = pos;
        }
        if (brace) {
            if (pos < n && ATemplate[pos] == QLatin1Char('}'))
                ++pos;
            else
                pos = start;  // void reference
        }
        // An unclosed brace resets pos to start, so the branch below emits the macro char alone
        // and the brace and name are copied as plain text.
        if (pos == start)
            nameEnd = nameStart;
        if (nameEnd == nameStart) {
            out += M;
            i = pos;
            continue;
        }
        // A name that is not in the table expands to nothing; the whole reference is dropped.
        const auto it = FGV.constFind(keyOf(QStringView(ATemplate).mid(nameStart, nameEnd - nameStart)));
        if (it != FGV.constEnd())
            out += it.value();
        i = pos;
    }
    return out;
}

QString TQV::value(const QString& name) const { return FGV.value(keyOf(name)); }

void TQV::setValue(const QString& name, const QString& value)
{
    // An empty value is never stored, so value() returns the same empty string for a name set
    // empty and for one never set.
    if (value.isEmpty())
        FGV.remove(keyOf(name));
    else
        FGV.insert(keyOf(name), value);
}

void TQV::Clear() { FGV.clear(); }

void TQV::Push() { FGVStack.push_back(FGV); }

void TQV::Pop()
{
    // Pop on an empty stack leaves the current table unchanged.
    if (FGVStack.empty())
        return;
    FGV = std::move(FGVStack.back());
    FGVStack.pop_back();
}

void TQV::ClearStack() { FGVStack.clear(); }

TQV& GlobalQV()
{
    static TQV qv;
    return qv;
}

QString qq(const QString& templ) { return GlobalQV().Execute(templ); }
