#pragma once
// INI file access. Section and key names match without regard to case (their
// first spelling is kept when written). Every read and write trims the section
// name first; an empty section makes a read return its default and a write do
// nothing. Reads see the file as it is on disk (the cached copy is reloaded
// when the file changed); every write goes to disk at once, atomically.
#include <QString>
#include <QStringList>
#include <memory>

class TIniObject {
public:
    explicit TIniObject(const QString& fileName);
    ~TIniObject();
    TIniObject(const TIniObject&) = delete;
    TIniObject& operator=(const TIniObject&) = delete;

    const QString& FileName() const { return FFileName; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Value-or-default: absent, empty or not a number gives def.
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
    // Raw lines of a section in file order (key=value lines and bare words;
    // comment lines starting with ";" are left out), at most 16384 characters
    // in all; lines starting with prefix lose that prefix.
    QStringList ReadSectionEx(const QString& section, const QString& prefix = QString()) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    // Renames a section (keys kept); does nothing when it is absent.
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
