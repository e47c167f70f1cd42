#pragma once
// The macro table and the template expander: in a template, "$" followed by a
// name (or "${name}") stands for the value stored under that name.
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class IQV {
public:
    virtual ~IQV() = default;
    virtual QString Execute(const QString& ATemplate) const = 0;
    virtual QString value(const QString& name) const = 0;
    // Stores text under name; an empty value removes the name.
    virtual void setValue(const QString& name, const QString& value) = 0;
    void setValue(const QString& name, int value) { setValue(name, QString::number(value)); }
    void setValue(const QString& name, const char* value) { setValue(name, QString::fromUtf8(value)); }
    virtual void Clear() = 0;
    virtual void Push() = 0;
    virtual void Pop() = 0;
    virtual void ClearStack() = 0;
};

class TQV : public IQV {
public:
    QString Execute(const QString& ATemplate) const override;
    QString value(const QString& name) const override;
    using IQV::setValue;
    void setValue(const QString& name, const QString& value) override;
    void Clear() override;
    void Push() override;
    void Pop() override;
    void ClearStack() override;
    QChar MacroChar() const { return FMacroChar; }
    void setMacroChar(QChar c) { FMacroChar = c; }
    int Count() const { return int(FGV.size()); }

private:
    QHash<QString, QString> FGV;  // keyed by the lower-case name
    std::vector<QHash<QString, QString>> FGVStack;
    QChar FMacroChar = QLatin1Char('$');
};

// The process-wide macro table.
TQV& GlobalQV();
// Expands with the global table.
QString qq(const QString& templ);
