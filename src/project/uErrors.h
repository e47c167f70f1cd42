#pragma once
// Failures of the environment: exceptions carrying a fixed English message,
// caught by the command that started the operation and shown to the user.
#include <QString>
#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A file could not be read, created or written.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

// Checked integer arithmetic overflowed.
class EIntOverflow : public Exception {
public:
    using Exception::Exception;
};
