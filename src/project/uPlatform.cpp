#include "uPlatform.h"

#include "uErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QSysInfo>

namespace Platform {

QString ToNativePath(const QString& storedPath)
{
    QString p = storedPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::toNativeSeparators(p);
}

QString IncludeTrailingSeparator(const QString& path)
{
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator()))
        return path;
    return path + QDir::separator();
}

namespace {
QString findEntryIgnoringCase(const QString& dir, const QString& name)
{
    const QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (QString::compare(e, name, Qt::CaseInsensitive) == 0)
            return e;
    return QString();
}
}

bool IsPathComponent(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString ResolveIgnoringCase(const QString& path)
{
    const QString native = QDir::fromNativeSeparators(ToNativePath(path));
    if (native.isEmpty() || QFileInfo::exists(native))
        return QDir::toNativeSeparators(native);
    const bool absolute = native.startsWith(QLatin1Char('/'));
    const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    QString result = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString candidate = current == QLatin1String("/") ? current + part : current + QLatin1Char('/') + part;
        QString chosen = part;
        if (part != QLatin1String(".") && part != QLatin1String("..") && !QFileInfo::exists(candidate)) {
            const QString found = findEntryIgnoringCase(current, part);
            if (found.isEmpty())
                return QDir::toNativeSeparators(native);
            chosen = found;
            candidate = current == QLatin1String("/") ? current + found : current + QLatin1Char('/') + found;
        }
        current = candidate;
        if (!result.isEmpty() && !result.endsWith(QLatin1Char('/')))
            result += QLatin1Char('/');
        result += chosen;
    }
    if (native.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return QDir::toNativeSeparators(result);
}

QString DecodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto enc = bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        QStringDecoder dec(enc);
        return dec.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QByteArray ReadFileBytes(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    return f.readAll();
}

QString ReadTextFile(const QString& fileName) { return DecodeText(ReadFileBytes(fileName)); }

void WriteFileAtomic(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, f.errorString()));
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, f.errorString()));
}

QByteArray Utf8WithBom(const QString& text) { return QByteArray("\xEF\xBB\xBF") + text.toUtf8(); }

QString OSDescription()
{
    static const QString description = [] {
        const QString bits = QSysInfo::WordSize == 64 ? QStringLiteral("64-bit ") : QStringLiteral("32-bit ");
        return bits + QSysInfo::prettyProductName() + QStringLiteral(" (Build ") + QSysInfo::kernelVersion()
               + QLatin1Char(')');
    }();
    return description;
}

namespace {
QString procField(const QString& file, const QString& key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const int colon = line.indexOf(':');
        if (colon > 0 && QString::fromUtf8(line.left(colon)).trimmed() == key)
            return QString::fromUtf8(line.mid(colon + 1)).trimmed();
    }
    return QString();
}
}

QString CPUName()
{
    static const QString cpu = [] {
        const QString name = procField(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name"));
        return name.isEmpty() ? QSysInfo::currentCpuArchitecture() : name;
    }();
    return cpu;
}

qint64 PhysicalMemoryMB()
{
    const QString total = procField(QStringLiteral("/proc/meminfo"), QStringLiteral("MemTotal"));
    return total.section(QLatin1Char(' '), 0, 0).toLongLong() / 1024;
}

bool CopyTree(const QString& from, const QString& to)
{
    const QFileInfo fi(from);
    if (fi.isFile()) {
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile::remove(to);
        if (!QFile::copy(from, to))
            return false;
        return QFile(to).setPermissions(QFile(to).permissions() | QFile::ReadOwner | QFile::WriteOwner);
    }
    if (!fi.isDir() || !QDir().mkpath(to))
        return false;
    bool ok = true;
    const QStringList entries = QDir(from).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& e : entries)
        ok = CopyTree(from + QLatin1Char('/') + e, to + QLatin1Char('/') + e) && ok;
    return ok;
}

bool SameFileName(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

} // namespace Platform
