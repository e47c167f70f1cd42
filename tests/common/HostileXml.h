#pragma once
// XML texts that press on the element reader's limits (nesting, attributes,
// entity expansion), for the tests of the limits and the benchmark of how
// fast they are refused.
#include <QString>

inline QString NestedElements(int depth)
{
    return QString("<a>").repeated(depth) + QString("</a>").repeated(depth);
}

inline QString ElementWithAttributes(int count)
{
    QString s = "<r";
    for (int i = 0; i < count; ++i)
        s += QStringLiteral(" a%1=\"1\"").arg(i);
    return s + "/>";
}

// An element that refers to one internal entity references times.
inline QString EntityDocument(const QString& entity, int references)
{
    return "<!DOCTYPE r [<!ENTITY e \"" + entity + "\">]><r>" + QString("&e;").repeated(references) + "</r>";
}

// Nine levels of entities, each ten references to the one below.
inline QString BillionLaughs()
{
    QString laughs = "<!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    for (int i = 1; i <= 9; ++i)
        laughs += QStringLiteral("<!ENTITY lol%1 \"%2\">")
                      .arg(i)
                      .arg(QStringLiteral("&lol%1;").arg(i == 1 ? QString() : QString::number(i - 1)).repeated(10));
    return laughs + "]><lolz>&lol9;</lolz>";
}
