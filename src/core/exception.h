// The program's exception base. Every failure the program reports carries a
// message and the name of its class, which the error reports show.
#pragma once

#include <stdexcept>
#include <string>

namespace tovanel::core {

// Base of every exception the program raises on purpose. Message() is the whole
// message, even past a NUL character, where what() stops.
// Example: Exception("x").Message() == "x".
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string &message) : std::runtime_error(message), message_(message) {}
    const std::string &Message() const { return message_; }
    // The class name shown in the start-up failure report.
    virtual const char *ClassName() const { return "Exception"; }

private:
    std::string message_;
};

// A date text that cannot be read, or a date that cannot be encoded.
// Example: EConvertError("'x' is not a valid date").ClassName() == "EConvertError".
class EConvertError : public Exception {
public:
    using Exception::Exception;
    const char *ClassName() const override { return "EConvertError"; }
};

} // namespace tovanel::core
