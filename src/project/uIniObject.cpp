#include "project/uIniObject.h"

#include "project/uErrors.h"
#include "project/uNameCompare.h"
#include "project/uPlatform.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <climits>
#include <cmath>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// ---- INI text -----------------------------------------------------------------

namespace IniText {

namespace {
// Trims blanks and control characters (as QString::trimmed) from both ends of
// [start, end) of text.
void trim(QStringView text, qsizetype& start, qsizetype& end)
{
    while (start < end && text[start].isSpace())
        ++start;
    while (end > start && text[end - 1].isSpace())
        --end;
}
}

TLineParts Classify(QStringView text)
{
    TLineParts parts;
    qsizetype start = 0, end = text.size();
    trim(text, start, end);
    if (start == end)
        return parts;
    const QStringView t = text.mid(start, end - start);
    qsizetype nameStart = 0, nameEnd = 0, valueStart = 0, valueEnd = 0;
    if (t.startsWith(QLatin1Char(';'))) {
        parts.kind = TLineKind::Comment;
    } else if (t.startsWith(QLatin1Char('['))) {
        parts.kind = TLineKind::Section;
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        nameStart = 1;
        nameEnd = close < 0 ? t.size() : close;
    } else if (const qsizetype eq = t.indexOf(QLatin1Char('=')); eq >= 0) {
        parts.kind = TLineKind::Key;
        nameEnd = eq;
        valueStart = eq + 1;
        valueEnd = t.size();
        trim(t, valueStart, valueEnd);
        // A value enclosed in double quotes loses them.
        if (valueEnd - valueStart >= 2 && t[valueStart] == QLatin1Char('"') && t[valueEnd - 1] == QLatin1Char('"')) {
            ++valueStart;
            --valueEnd;
        }
    } else {
        parts.kind = TLineKind::Bare;
    }
    trim(t, nameStart, nameEnd);
    parts.nameStart = int(start + nameStart);
    parts.nameSize = int(nameEnd - nameStart);
    parts.valueStart = int(start + valueStart);
    parts.valueSize = int(valueEnd - valueStart);
    return parts;
}

TLine ParseLine(const QString& text)
{
    const TLineParts parts = Classify(text);
    return {text, parts.kind, text.mid(parts.nameStart, parts.nameSize), text.mid(parts.valueStart, parts.valueSize)};
}

std::vector<TLine> Parse(const QString& text)
{
    std::vector<TLine> lines;
    ForEachLine(text, [&](qsizetype start, qsizetype size) { lines.push_back(ParseLine(text.mid(start, size))); });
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

// Lines of a section by key name, ignoring case: an open-addressing table of
// line numbers, so that a large section costs no string a key.
class TKeyTable {
public:
    static constexpr int Added = INT_MIN;

    explicit TKeyTable(size_t expected)
    {
        size_t size = 16;
        while (size < 2 * expected)
            size *= 2;
        FSlots.assign(size, TSlot{Added, 0});
    }

    // The entry stored under the name of entry, or Added after storing it.
    template <typename NameOf>
    int findOrAdd(int entry, NameOf nameOf)
    {
        const QStringView name = nameOf(entry);
        const size_t h = hash(name);
        const quint32 tag = quint32(h >> 32);
        const size_t mask = FSlots.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            TSlot& slot = FSlots[i];
            if (slot.entry == Added) {
                slot = {entry, tag};
                return Added;
            }
            // The tag spares looking at the lines of other names.
            if (slot.tag == tag && SameName(nameOf(slot.entry), name))
                return slot.entry;
        }
    }

private:
    struct TSlot {
        int entry;
        quint32 tag;  // the high half of the name's hash
    };

    static size_t hash(QStringView name)
    {
        quint64 h = 14695981039346656037ull;
        for (const QChar c : name)
            h = (h ^ c.toCaseFolded().unicode()) * 1099511628211ull;
        return size_t(h ^ (h >> 29));
    }

    std::vector<TSlot> FSlots;
};

// One line of the cached file: where it stands in the document's text and
// where its name and value stand in the line. A file is held as its text and
// one small record a line (a 60 MB file of short lines would take gigabytes
// as three strings a line).
struct TDocLine {
    qsizetype start = 0;  // in the text as read; below 0: -1 - the start in the added text
    int size = 0;
    IniText::TLineParts parts;
    TLineKind kind() const { return parts.kind; }
};

struct TIniDoc {
    QString text;   // the file as read
    QString added;  // the texts of lines written since
    std::vector<TDocLine> lines;
    QHash<QString, int> sections;  // case-folded name -> header line of its first occurrence
    QString lineEnd = QStringLiteral("\r\n");
    QByteArray digest;  // of the file as last read or written
    TFileStamp stamp;
    qint64 loadedAtNs = 0;
    bool loaded = false;
    bool unreadable = false;  // exists but could not be read: never overwrite it

    static QByteArray digestOf(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha1); }

    QStringView lineText(const TDocLine& l) const
    {
        return l.start >= 0 ? QStringView(text).mid(l.start, l.size) : QStringView(added).mid(-1 - l.start, l.size);
    }
    QStringView name(const TDocLine& l) const { return lineText(l).mid(l.parts.nameStart, l.parts.nameSize); }
    QStringView value(const TDocLine& l) const { return lineText(l).mid(l.parts.valueStart, l.parts.valueSize); }
    QStringView name(int i) const { return name(lines[size_t(i)]); }
    TLineKind kind(int i) const { return lines[size_t(i)].kind(); }

    // A line of new text (kept on one line).
    TDocLine makeLine(const QString& lineText)
    {
        const QString one = oneLine(lineText);
        TDocLine l{-1 - added.size(), int(one.size()), IniText::Classify(one)};
        added += one;
        return l;
    }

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
        QByteArray d = digestOf(data);
        if (loaded && !failed && !unreadable && d == digest)
            return;
        loaded = true;
        unreadable = failed;
        digest = std::move(d);
        QString decoded = Platform::DecodeText(data);
        data = QByteArray();
        setText(std::move(decoded));
    }

    void setText(QString newText)
    {
        text = std::move(newText);
        added.clear();
        lineEnd = lineEndOf(text);
        lines.clear();
        size_t count = 0;
        IniText::ForEachLine(text, [&count](qsizetype, qsizetype) { ++count; });
        lines.reserve(count);
        IniText::ForEachLine(text, [this](qsizetype start, qsizetype size) {
            lines.push_back({start, int(size), IniText::Classify(QStringView(text).mid(start, size))});
        });
        reindex();
    }

    // After this object wrote the file. (The texts of replaced lines stay in
    // the added text until the file is read again: a few bytes a write.)
    void written(const QString& fileName, const QByteArray& data)
    {
        digest = digestOf(data);
        stamp = stampOf(fileName);
        loadedAtNs = nowNs();
    }

    void reindex()
    {
        sections.clear();
        // Backwards, so that the first occurrence of a name wins.
        for (int i = int(lines.size()) - 1; i >= 0; --i)
            if (kind(i) == TLineKind::Section && !name(i).isEmpty())
                sections.insert(NameKey(name(i).toString()), i);
    }

    // The file's bytes: every line with its line end, UTF-8.
    QByteArray fileBytes() const
    {
        const QByteArray end = lineEnd.toUtf8();
        qsizetype size = 0;
        for (const TDocLine& l : lines)
            size += l.size + end.size();
        QByteArray out;
        out.reserve(size);  // right for ASCII text
        for (const TDocLine& l : lines) {
            out += lineText(l).toUtf8();
            out += end;
        }
        return out;
    }

    int findSection(const QString& name) const { return sections.value(NameKey(name), -1); }

    int sectionEnd(int header) const
    {
        int i = header + 1;
        while (i < int(lines.size()) && kind(i) != TLineKind::Section)
            ++i;
        return i;
    }

    int findKey(int header, const QString& key) const
    {
        const int end = sectionEnd(header);
        for (int i = header + 1; i < end; ++i)
            if (kind(i) == TLineKind::Key && SameName(name(i), key))
                return i;
        return -1;
    }

    const TDocLine* find(const QString& section, const QString& key) const
    {
        const int header = findSection(section);
        const int i = header < 0 ? -1 : findKey(header, key);
        return i < 0 ? nullptr : &lines[size_t(i)];
    }

    // The position after the section's last non-blank line.
    int appendPosition(int header) const
    {
        int pos = sectionEnd(header);
        while (pos > header + 1 && kind(pos - 1) == TLineKind::Blank)
            --pos;
        return pos;
    }

    int addSection(const QString& name)
    {
        lines.push_back(makeLine(QLatin1Char('[') + name + QLatin1Char(']')));
        reindex();
        return int(lines.size()) - 1;
    }

    void insertLines(int pos, const std::vector<TDocLine>& added)
    {
        lines.insert(lines.begin() + pos, added.begin(), added.end());
        reindex();
    }

    void insertLines(int pos, const QStringList& texts)
    {
        std::vector<TDocLine> added;
        for (const QString& t : texts)
            added.push_back(makeLine(t));
        insertLines(pos, added);
    }

    // The key line i with a new value; the key keeps its spelling.
    void replaceValue(TDocLine& line, const QString& value)
    {
        line = makeLine(name(line).toString() + QLatin1Char('=') + value);
    }

    void setValue(const QString& section, const QString& key, const QString& value)
    {
        int header = findSection(section);
        if (header < 0)
            header = addSection(section);
        const int i = findKey(header, key);
        if (i >= 0)
            replaceValue(lines[size_t(i)], value);
        else
            insertLines(appendPosition(header), QStringList{key + QLatin1Char('=') + value});
    }

    void removeLines(int from, int to)
    {
        lines.erase(lines.begin() + from, lines.begin() + to);
        reindex();
    }

    // Removes the lines for which drop(index) is true, in one pass.
    template <typename Drop>
    bool removeWhere(Drop drop)
    {
        std::vector<TDocLine> kept;
        kept.reserve(lines.size());
        for (int i = 0; i < int(lines.size()); ++i)
            if (!drop(i))
                kept.push_back(lines[size_t(i)]);
        if (kept.size() == lines.size())
            return false;
        lines = std::move(kept);
        reindex();
        return true;
    }

    // Every section of that name, with its lines.
    bool eraseSections(const QString& name)
    {
        bool inside = false;
        return removeWhere([&](int i) {
            if (kind(i) == TLineKind::Section)
                inside = SameName(name, this->name(i));
            return inside;
        });
    }

    // Every line of the key in the section at header.
    bool eraseKey(int header, const QString& key)
    {
        const int end = sectionEnd(header);
        return removeWhere([&](int i) {
            return i > header && i < end && kind(i) == TLineKind::Key && SameName(name(i), key);
        });
    }

    // Moves the values of the section at from into the section named to
    // (replacing values of the same key, the other lines appended in order)
    // and removes the section at from. One pass over both sections.
    void mergeSection(int from, const QString& to)
    {
        const int fromEnd = sectionEnd(from);
        int header = findSection(to);
        const int toEnd = sectionEnd(header);
        std::vector<TDocLine> appended;
        // A key's line: in the target section (>= 0) or among the appended (< 0).
        auto nameOf = [&](int entry) { return entry >= 0 ? name(entry) : name(appended[size_t(-1 - entry)]); };
        TKeyTable keys(size_t(toEnd - header + fromEnd - from));
        qsizetype movedText = 0;
        for (int i = from + 1; i < fromEnd; ++i)
            movedText += lines[size_t(i)].size;
        added.reserve(added.size() + movedText);
        for (int i = header + 1; i < toEnd; ++i)
            if (kind(i) == TLineKind::Key && !name(i).isEmpty())
                keys.findOrAdd(i, nameOf);  // the first of a key is the one that counts
        for (int i = from + 1; i < fromEnd; ++i) {
            const TDocLine l = lines[size_t(i)];
            if (l.kind() == TLineKind::Bare) {
                appended.push_back(makeLine(lineText(l).trimmed().toString()));
                continue;
            }
            if (l.kind() != TLineKind::Key || name(l).isEmpty())
                continue;
            const QStringView raw = lineText(l);
            const QString value = raw.mid(raw.indexOf(QLatin1Char('=')) + 1).trimmed().toString();
            appended.push_back(l);
            const int found = keys.findOrAdd(-int(appended.size()), nameOf);
            if (found == TKeyTable::Added) {
                replaceValue(appended.back(), value);
                continue;
            }
            appended.pop_back();
            replaceValue(found >= 0 ? lines[size_t(found)] : appended[size_t(-1 - found)], value);
        }
        removeLines(from, fromEnd);
        header = findSection(to);
        insertLines(appendPosition(header), appended);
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
    const QByteArray data = FData->fileBytes();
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
    const TDocLine* line = FData->find(section.trimmed(), key.trimmed());
    return line ? FData->value(*line).toString() : def;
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
    return FData->find(section.trimmed(), key.trimmed()) != nullptr;
}

QStringList TIniObject::ReadSections() const
{
    reloadIfChanged();
    QStringList names;
    for (int i = 0; i < int(FData->lines.size()); ++i) {
        if (FData->kind(i) != TLineKind::Section || FData->name(i).isEmpty())
            continue;
        const QString name = FData->name(i).toString();
        if (FData->findSection(name) == i)
            names << name;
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
    QSet<QString> seen;
    for (int i = header + 1; i < end; ++i) {
        if (FData->kind(i) != TLineKind::Key || FData->name(i).isEmpty())
            continue;
        const QString name = FData->name(i).toString();
        const QString folded = NameKey(name);
        if (!seen.contains(folded)) {
            seen.insert(folded);
            keys << name;
        }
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
        if (FData->kind(i) != TLineKind::Key && FData->kind(i) != TLineKind::Bare)
            continue;
        QString raw = FData->lineText(FData->lines[size_t(i)]).trimmed().toString();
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
    if (FData->eraseSections(section.trimmed()))
        save();
}

void TIniObject::DeleteKey(const QString& section, const QString& key)
{
    if (!usable(section) || !usable(key))
        return;
    FData->prepareWrite(FFileName);
    const int header = FData->findSection(section.trimmed());
    if (header >= 0 && FData->eraseKey(header, key.trimmed()))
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
        FData->lines[size_t(from)] = FData->makeLine(QLatin1Char('[') + newName.trimmed() + QLatin1Char(']'));
        FData->reindex();
    } else {
        // The new name exists already: its values are replaced by the moved ones.
        FData->mergeSection(from, newName.trimmed());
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
