#pragma once
// Project texts inside generated C: between the double quotes of a string
// literal, and inside a comment.
#include <QString>

// The text as it stands between the double quotes of a C string literal:
// backslash and double quote escaped, line feed, carriage return and tab as
// \n, \r and \t, other control characters as three-digit octal escapes, and
// a "?" that follows a "?" as \? (no trigraph can form). Other characters,
// those outside ASCII included, stay as they are (the sources are UTF-8).
QString CStringLiteralText(const QString& AText);

// The text as it can stand inside a comment of either form: control
// characters (line breaks included) become blanks, "*/" and "/*" are broken
// by a blank, "??" likewise, and blanks and backslashes at its end are
// dropped (a backslash there would continue a "//" comment on the next
// line).
QString CCommentText(const QString& AText);
