#pragma once
// Rules for names and values that reach the generated make files and C
// sources. Each function answers why a text cannot be used there, in words
// that complete a sentence such as "its name holds a blank", or an empty
// text when it can be used. The render refuses a project that breaks them;
// the commands and dialogs that let a name enter the project use the same
// rules.
#include <QString>

// A name that make reads as one word and that reaches the shell in a
// recipe as one argument: a file name in frames.mk, the target name in
// default.mk, a model's profile name. Allowed are ASCII letters, digits and
// "_", ".", "+", "-" (not first: it would read as an option of the tools).
// Everything else is refused: blanks and control characters (they split or
// end a line), "$" (expands a variable or a command), "#" (starts a
// comment), ":", ";", "=", "%" and "|" (make's rule, assignment and pattern
// syntax), quotes, "\", "(", ")", "{", "}", "&", "<", ">", "!", "~", "`",
// "*", "?", "[", "]" (shell syntax and wildcards), "/" (the name would lead
// into another folder), and characters outside ASCII (the make files are
// written in ASCII).
QString MakeNameFault(const QString& AName);

// A value of a make variable in default.mk (download and panel addresses):
// empty, or ASCII letters, digits, ".", ":", "-" and "_" only.
QString MakeValueFault(const QString& AValue);

// A C identifier: not empty, ASCII letters, digits and "_" only, no digit
// first, and not a keyword of C.
QString CIdentifierFault(const QString& AName);

// An IPv4 address in dotted form: four decimal numbers from 0 to 255.
QString IPv4AddressFault(const QString& AAddress);

// A ladder program's identifier: its file name without folders, every "." and
// "-" replaced by "_", in lower case ("Main.ldx" gives "main_ldx").
QString LadderIdentifier(const QString& ALadderName);
// The identifier of a program that can name its C function and files:
// letters, digits and "_" only, and not "main" (ladder_main is the scan of
// all programs). Raises Exception naming the program otherwise.
QString CheckedLadderIdentifier(const QString& ALadderName);

// A frame's user header of hand-written code: "__" + the frame name with its
// extension (if any) changed to ".h", all in lower case ("Main" gives "__main.h").
QString FrameUserHeaderName(const QString& AFrameName);
