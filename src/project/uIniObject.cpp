#include "uIniObject.h"

#include "uErrors.h"
#include "uPlatform.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cmath>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// ---- INI text -----------------------------------------------------------------

namespace IniText {

namespace {
QString unquoted(const QString& value)
{
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}
}

TLine ParseLine(const QString& text)
{
    TLine line;
    line.text = text;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return line;
    if (t.startsWith(QLatin1Char(';'))) {
        line.kind = TLineKind::Comment;
    } else if (t.startsWith(QLatin1Char('['))) {
        line.kind = TLineKind::Section;
        const int close = t.indexOf(QLatin1Char(']'));
        line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    } else if (const int eq = t.indexOf(QLatin1Char('=')); eq >= 0) {
        line.kind = TLineKind::Key;
        line.name = t.left(eq).trimmed();
        line.value = unquoted(t.mid(eq + 1).trimmed());
    } else {
        line.kind = TLineKind::Bare;
    }
    return line;
}

std::vector<TLine> Parse(const QString& text)
{
    std::vector<TLine> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.push_back(ParseLine(text.mid(start, i - start)));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.push_back(ParseLine(text.mid(start)));
    return lines;
}

} // namespace IniText

// ---- the cached file ------------------------------------------------------------

namespace {

using IniText::TLine;
using IniText::TLineKind;

// What tells that a file changed on disk: an atomic write replaces the file
// (new inode), an in-place edit changes the time stamps or the size.
struct TFileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    quint64 inode = 0;
    bool operator==(const TFileStamp&) const = default;
};

TFileStamp stampOf(const QString& fileName)
{
    TFileStamp s;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.inode = st.st_ino;
#else
    const QFileInfo fi(fileName);
    s.exists = fi.exists();
    s.size = fi.size();
    s.mtimeNs = fi.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return s;
}

// The line end the text uses (its first one); CR LF for a text without any.
QString lineEndOf(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n'))
            return QStringLiteral("\n");
        if (text.at(i) == QLatin1Char('\r'))
            return text.mid(i + 1, 1) == QLatin1String("\n") ? QStringLiteral("\r\n") : QStringLiteral("\r");
    }
    return QStringLiteral("\r\n");
}

// A written key or value must stay on its line.
QString oneLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// Time stamps of the file system are coarse: a file changed twice within one
// tick may keep its stamp. While the loaded version is that young, every read
// compares the bytes on disk as well.
constexpr qint64 RacyWindowNs = 2000000000;

qint64 nowNs() { return QDateTime::currentMSecsSinceEpoch() * 1000000; }

struct TIniDoc {
    std::vector<TLine> lines;
    QHash<QString, int> sections;  // case-folded name -> header line of its first occurrence
    QString lineEnd = QStringLiteral("\r\n");
    QByteArray bytes;  // the file as last read or written
    TFileStamp stamp;
    qint64 loadedAtNs = 0;
    bool loaded = false;
    bool unreadable = false;  // exists but could not be read: never overwrite it

    void refresh(const QString& fileName)
    {
        const TFileStamp current = stampOf(fileName);
        if (loaded && current == stamp && current.mtimeNs < loadedAtNs - RacyWindowNs)
            return;
        load(fileName, current);
    }

    // Before a change: a file that exists but cannot be read is never replaced
    // by the little that this object knows of it.
    void prepareWrite(const QString& fileName)
    {
        refresh(fileName);
        if (unreadable)
            throw EFileError(QStringLiteral("Cannot read file \"%1\".").arg(fileName));
    }

    void load(const QString& fileName, const TFileStamp& current)
    {
        stamp = current;
        loadedAtNs = nowNs();
        QByteArray data;
        bool failed = false;
        if (current.exists) {
            try {
                data = Platform::ReadFileBytes(fileName);
            } catch (const EFileError&) {
                failed = true;
            }
        }
        if (loaded && !failed && !unreadable && data == bytes)
            return;
        loaded = true;
        unreadable = failed;
        setBytes(data);
    }

    void setBytes(const QByteArray& data)
    {
        bytes = data;
        const QString text = Platform::DecodeText(data);
        lineEnd = lineEndOf(text);
        lines = IniText::Parse(text);
        reindex();
    }

    // After this object wrote the file.
    void written(const QString& fileName, const QByteArray& data)
    {
        bytes = data;
        stamp = stampOf(fileName);
        loadedAtNs = nowNs();
    }

    void reindex()
    {
        sections.clear();
        // Backwards, so that the first occurrence of a name wins.
        for (int i = int(lines.size()) - 1; i >= 0; --i)
            if (lines[i].kind == TLineKind::Section && !lines[i].name.isEmpty())
                sections.insert(lines[i].name.toCaseFolded(), i);
    }

    QString text() const
    {
        QString out;
        for (const TLine& l : lines)
            out += l.text + lineEnd;
        return out;
    }

    int findSection(const QString& name) const { return sections.value(name.toCaseFolded(), -1); }

    int sectionEnd(int header) const
    {
        int i = header + 1;
        while (i < int(lines.size()) && lines[i].kind != TLineKind::Section)
            ++i;
        return i;
    }

    int findKey(int header, const QString& key) const
    {
        const int end = sectionEnd(header);
        for (int i = header + 1; i < end; ++i)
            if (lines[i].kind == TLineKind::Key && QString::compare(lines[i].name, key, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    const TLine* value(const QString& section, const QString& key) const
    {
        const int header = findSection(section);
        const int i = header < 0 ? -1 : findKey(header, key);
        return i < 0 ? nullptr : &lines[i];
    }

    // The position after the section's last non-blank line.
    int appendPosition(int header) const
    {
        int pos = sectionEnd(header);
        while (pos > header + 1 && lines[pos - 1].kind == TLineKind::Blank)
            --pos;
        return pos;
    }

    int addSection(const QString& name)
    {
        lines.push_back(IniText::ParseLine(QLatin1Char('[') + oneLine(name) + QLatin1Char(']')));
        reindex();
        return int(lines.size()) - 1;
    }

    void insertLines(int pos, const QStringList& texts)
    {
        std::vector<TLine> parsed;
        for (const QString& t : texts)
            parsed.push_back(IniText::ParseLine(oneLine(t)));
        lines.insert(lines.begin() + pos, parsed.begin(), parsed.end());
        reindex();
    }

    void setValue(const QString& section, const QString& key, const QString& value)
    {
        int header = findSection(section);
        if (header < 0)
            header = addSection(section);
        const int i = findKey(header, key);
        if (i >= 0)
            lines[i] = IniText::ParseLine(lines[i].name + QLatin1Char('=') + oneLine(value));
        else
            insertLines(appendPosition(header), {oneLine(key) + QLatin1Char('=') + oneLine(value)});
    }

    void removeLines(int from, int to)
    {
        lines.erase(lines.begin() + from, lines.begin() + to);
        reindex();
    }

    void eraseSection(int header) { removeLines(header, sectionEnd(header)); }

    // Removes the lines from find() up to end(of that line) until find() gives -1.
    template <typename Find, typename End>
    bool removeEach(Find find, End end)
    {
        bool changed = false;
        for (int i; (i = find()) >= 0; changed = true)
            removeLines(i, end(i));
        return changed;
    }
};

// Section and key names as given by a caller: trimmed; empty means "none".
bool usable(const QString& name) { return !name.trimmed().isEmpty(); }

} // namespace

struct TIniObject::Data : TIniDoc {
};

// ---- TIniObject ------------------------------------------------------------------

TIniObject::TIniObject(const QString& fileName) : FFileName(fileName), FData(std::make_unique<Data>()) {}

TIniObject::~TIniObject() = default;

void TIniObject::reloadIfChanged() const { FData->refresh(FFileName); }

void TIniObject::save()
{
    const QByteArray data = FData->text().toUtf8();
    try {
        Platform::WriteFileAtomic(FFileName, data);
    } catch (...) {
        FData->loaded = false;  // the next access reads what is really on disk
        throw;
    }
    FData->written(FFileName, data);
}

QString TIniObject::ReadString(const QString& section, const QString& key, const QString& def) const
{
    if (!usable(section) || !usable(key))
        return def;
    reloadIfChanged();
    const IniText::TLine* line = FData->value(section.trimmed(), key.trimmed());
    return line ? line->value : def;
}

int TIniObject::ReadInteger(const QString& section, const QString& key, int def) const
{
    const QString s = ReadString(section, key, QString()).trimmed();
    bool ok = false;
    int v = 0;
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    else
        v = s.toInt(&ok, 10);
    return ok ? v : def;
}

bool TIniObject::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniObject::ReadFloat(const QString& section, const QString& key, double def) const
{
    bool ok = false;
    const double v = ReadString(section, key, QString()).trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : def;
}

void TIniObject::WriteString(const QString& section, const QString& key, const QString& value)
{
    if (!usable(section) || !usable(key))
        return;
    FData->prepareWrite(FFileName);
    FData->setValue(section.trimmed(), key.trimmed(), value);
    save();
}

void TIniObject::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniObject::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniObject::WriteFloat(const QString& section, const QString& key, double value)
{
    WriteString(section, key, QString::number(value, 'g', 15));
}

bool TIniObject::SectionExists(const QString& section) const
{
    if (!usable(section))
        return false;
    reloadIfChanged();
    return FData->findSection(section.trimmed()) >= 0;
}

bool TIniObject::ValueExists(const QString& section, const QString& key) const
{
    if (!usable(section) || !usable(key))
        return false;
    reloadIfChanged();
    return FData->value(section.trimmed(), key.trimmed()) != nullptr;
}

QStringList TIniObject::ReadSections() const
{
    reloadIfChanged();
    QStringList names;
    for (int i = 0; i < int(FData->lines.size()); ++i) {
        const IniText::TLine& l = FData->lines[i];
        if (l.kind == TLineKind::Section && !l.name.isEmpty() && FData->findSection(l.name) == i)
            names << l.name;
    }
    return names;
}

QStringList TIniObject::ReadSection(const QString& section) const
{
    QStringList keys;
    if (!usable(section))
        return keys;
    reloadIfChanged();
    const int header = FData->findSection(section.trimmed());
    if (header < 0)
        return keys;
    const int end = FData->sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const IniText::TLine& l = FData->lines[i];
        if (l.kind == TLineKind::Key && !l.name.isEmpty() && FData->findKey(header, l.name) == i)
            keys << l.name;
    }
    return keys;
}

QStringList TIniObject::ReadSectionEx(const QString& section, const QString& prefix) const
{
    QStringList result;
    if (!usable(section))
        return result;
    reloadIfChanged();
    const int header = FData->findSection(section.trimmed());
    if (header < 0)
        return result;
    const int end = FData->sectionEnd(header);
    int chars = 0;
    for (int i = header + 1; i < end; ++i) {
        const IniText::TLine& l = FData->lines[i];
        if (l.kind != TLineKind::Key && l.kind != TLineKind::Bare)
            continue;
        QString raw = l.text.trimmed();
        chars += int(raw.size()) + 1;  // each line with its separator
        if (chars > MaxSectionChars)
            break;
        if (!prefix.isEmpty() && raw.startsWith(prefix))
            raw.remove(0, prefix.size());
        result << raw;
    }
    return result;
}

void TIniObject::EraseSection(const QString& section)
{
    if (!usable(section))
        return;
    FData->prepareWrite(FFileName);
    const QString name = section.trimmed();
    if (FData->removeEach([&] { return FData->findSection(name); }, [&](int header) { return FData->sectionEnd(header); }))
        save();
}

void TIniObject::DeleteKey(const QString& section, const QString& key)
{
    if (!usable(section) || !usable(key))
        return;
    FData->prepareWrite(FFileName);
    const int header = FData->findSection(section.trimmed());
    const QString name = key.trimmed();
    if (header >= 0 && FData->removeEach([&] { return FData->findKey(header, name); }, [](int line) { return line + 1; }))
        save();
}

void TIniObject::RenameSection(const QString& oldName, const QString& newName)
{
    if (!usable(oldName) || !usable(newName))
        return;
    FData->prepareWrite(FFileName);
    const int from = FData->findSection(oldName.trimmed());
    if (from < 0)
        return;
    const int to = FData->findSection(newName.trimmed());
    if (to < 0 || to == from) {
        FData->lines[from] = IniText::ParseLine(QLatin1Char('[') + oneLine(newName.trimmed()) + QLatin1Char(']'));
        FData->reindex();
        save();
        return;
    }
    // The new name exists already: its values are replaced by the moved ones.
    const std::vector<IniText::TLine> moved(FData->lines.begin() + from + 1, FData->lines.begin() + FData->sectionEnd(from));
    FData->eraseSection(from);
    for (const IniText::TLine& l : moved) {
        if (l.kind == TLineKind::Key && !l.name.isEmpty())
            FData->setValue(newName.trimmed(), l.name, l.text.mid(l.text.indexOf(QLatin1Char('=')) + 1).trimmed());
        else if (l.kind == TLineKind::Bare)
            FData->insertLines(FData->appendPosition(FData->findSection(newName.trimmed())), {l.text.trimmed()});
    }
    save();
}

void TIniObject::WriteSectionLines(const QString& section, const QStringList& lines)
{
    if (!usable(section))
        return;
    FData->prepareWrite(FFileName);
    int header = FData->findSection(section.trimmed());
    if (header < 0)
        header = FData->addSection(section.trimmed());
    const int keep = FData->appendPosition(header);  // blank lines before the next section stay
    FData->removeLines(header + 1, keep);
    FData->insertLines(header + 1, lines);
    save();
}
