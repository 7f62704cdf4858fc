// The class library's exception classes: Exception carries the message text; EConvertError is raised by
// every text-to-number or text-to-date conversion. Out of memory is std::bad_alloc.
#pragma once

#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(const QString& message) : Message(message), Utf8(message.toUtf8().toStdString()) {}
    const char* what() const noexcept override { return Utf8.c_str(); }

    QString Message;

private:
    std::string Utf8;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};
