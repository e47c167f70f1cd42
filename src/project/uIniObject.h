#pragma once
// INI file access. Section and key names match without regard to case (their
// first spelling is kept when written). Every read and write trims the section
// name first; an empty section makes a read return its default and a write do
// nothing. Reads see the file as it is on disk (the cached copy is reloaded
// when the file changed); every write goes to disk at once, atomically, keeps
// the rest of the file (comments, order, unknown lines, line ends) and throws
// EFileError when the file cannot be written. A file is read as UTF-8 (with or
// without byte-order mark) or Latin-1 and written as UTF-8 without one.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

// The lines of INI text, classified. Shared by TIniObject and the in-memory
// language table so that both read a file by the same rules: "[name]" starts a
// section (the name runs to the first "]", or to the end of the line when that
// is missing), ";" starts a comment, "key=value" holds a value (both trimmed; a
// value enclosed in double quotes loses them), any other text is a bare word.
namespace IniText {

enum class TLineKind : quint8 { Blank, Comment, Section, Key, Bare };

struct TLine {
    QString text;   // the line as in the file
    TLineKind kind = TLineKind::Blank;
    QString name;   // section or key name, trimmed
    QString value;  // the value as read (trimmed, quotes removed)
};

// Where a line's name and value stand in it (offsets into the line).
struct TLineParts {
    TLineKind kind = TLineKind::Blank;
    int nameStart = 0;
    int nameSize = 0;
    int valueStart = 0;
    int valueSize = 0;
};

TLineParts Classify(QStringView text);
TLine ParseLine(const QString& text);
// Calls f(start, size) for every line of the text, split at CR LF, LF or CR.
template <typename F>
void ForEachLine(QStringView text, F f)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        f(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        f(start, n - start);
}
std::vector<TLine> Parse(const QString& text);

} // namespace IniText

class TIniObject {
public:
    explicit TIniObject(const QString& fileName);
    ~TIniObject();
    TIniObject(const TIniObject&) = delete;
    TIniObject& operator=(const TIniObject&) = delete;

    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Value-or-default: absent, empty or not a number gives def. Decimal, or
    // hexadecimal after "0x"; blanks around the number are allowed.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // Integer text: non-zero is true; not a number gives def.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    double ReadFloat(const QString& section, const QString& key, double def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);  // "1" / "0"
    void WriteFloat(const QString& section, const QString& key, double value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    // Keys of a section in file order.
    QStringList ReadSection(const QString& section) const;
    // Raw lines of a section in file order (key=value lines and bare words,
    // trimmed; blank lines and comment lines starting with ";" are left out), at
    // most 16384 characters in all, each line counted with one separator; lines
    // starting with prefix (exact letter case) lose that prefix.
    QStringList ReadSectionEx(const QString& section, const QString& prefix = QString()) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    // Renames a section (keys kept); does nothing when it is absent. When a
    // section of the new name exists, the values move into it (replacing
    // values of the same key) and the old section goes.
    void RenameSection(const QString& oldName, const QString& newName);
    // Replaces a whole section by raw lines.
    void WriteSectionLines(const QString& section, const QStringList& lines);

    static constexpr int MaxSectionChars = 16384;

private:
    struct Data;
    void reloadIfChanged() const;
    void save();

    QString FFileName;
    std::unique_ptr<Data> FData;
};
