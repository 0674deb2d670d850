#pragma once

#include <QString>

#include <stdexcept>
#include <string>

// The I/O error an archive operation raises; what() is the system's text.
class EInOutError : public std::runtime_error {
public:
    EInOutError(int errorCode, const std::string &message) : std::runtime_error(message), m_code(errorCode) {}
    int Code() const { return m_code; }

private:
    int m_code;
};

// Italian text of a system error number, as the user reads it in a message.
QString SystemErrorText(int errorCode);
[[noreturn]] void RaiseInOutError(int errorCode);
