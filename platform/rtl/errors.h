// Exceptions of the run-time library. Each carries the string id of its
// message and the message itself, built when the error is raised from the
// format of that id in the installed string table (messages.h), with the
// offending text as the argument of the format, never as the format.
//
// They are thrown inside a member only; the member turns them into its
// failure result (no exception crosses an interface).
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/rtl/messages.h"

namespace rtl {

// Base of the library's errors.
class Error : public std::exception {
 public:
  // The message is the format of id with argument in place of its "%s".
  Error(MessageId id, std::string_view argument);

  [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }
  [[nodiscard]] const std::string& message() const noexcept { return message_; }
  [[nodiscard]] MessageId id() const noexcept { return id_; }

 private:
  MessageId id_;
  std::string message_;
};

// A text that is no integer, date or time, or an argument that encodes no
// date or time (ids 65520 to 65524).
class ConversionError : public Error {
 public:
  explicit ConversionError(MessageId id, std::string_view argument = {}) : Error(id, argument) {}
};

// A value whose kind does not convert to the kind asked for (id 65519).
class VariantConversionError : public Error {
 public:
  VariantConversionError() : Error(MessageId::invalidVariantConversion, {}) {}
};

}  // namespace rtl
