// The form stream: the binary object stream in which a container keeps an
// active form's stored properties.
//
//   "TPF0"                      signature
//   class name, object name     short strings (a length byte, then the bytes)
//   properties                  each: its name (short string), a value-type
//                               byte and the value
//   0                           an empty name ends the properties
//   0                           an empty list of child objects
//
// Value types (one byte) and their values, little-endian:
//   2 Int8 (1 byte)   3 Int16 (2)   4 Int32 (4)      signed integers; colours
//                                                   are integers too
//   6 String          a short string (at most 255 bytes)
//   12 LString        a 32-bit length, then the bytes
//   20 Utf8String     the same as LString (read only)
//   7 Ident           a short string: an enumeration's value name
//   8 False, 9 True   booleans, no value bytes
//   11 Set            short strings (the members) ended by an empty one
// Texts are 8-bit (UTF-8). The writer chooses the smallest integer type and
// String or LString by length; the reader takes any of the forms.
//
// Reading is checked: a missing signature, a byte stream that ends early, an
// unknown value type or a property named twice stops the read with a reason,
// and memory is taken only for bytes that really arrive, whatever length the
// stream claims.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/types.h"
#include "platform/control/prop_exchange.h"

namespace control {

enum class FormValueType : BYTE {
  Null = 0,
  Int8 = 2,
  Int16 = 3,
  Int32 = 4,
  String = 6,
  Ident = 7,
  False = 8,
  True = 9,
  Set = 11,
  LString = 12,
  Utf8String = 20,
};

// One stored value, as the reader gives it and the writer takes it.
struct FormValue {
  enum class Kind { Integer, Text, Boolean, Identifier, Set };

  Kind kind = Kind::Integer;
  LONG integer = 0;
  bool boolean = false;
  std::string text;               // Text and Identifier
  std::vector<std::string> members;  // Set

  [[nodiscard]] static FormValue ofInteger(LONG value);
  [[nodiscard]] static FormValue ofText(std::string value);
  [[nodiscard]] static FormValue ofBoolean(bool value);
  [[nodiscard]] static FormValue ofIdentifier(std::string name);
  [[nodiscard]] static FormValue ofSet(std::vector<std::string> members);

  // "an integer", "a text", ...: for messages.
  [[nodiscard]] std::string kindName() const;
  friend bool operator==(const FormValue&, const FormValue&) = default;
};

struct FormProperty {
  std::string name;
  FormValue value;
  friend bool operator==(const FormProperty&, const FormProperty&) = default;
};

struct FormObject {
  std::string className;
  std::string objectName;
  std::vector<FormProperty> properties;  // in stream order
  friend bool operator==(const FormObject&, const FormObject&) = default;
};

// Why a read or write stopped.
enum class FormStreamFailure { None, EndOfData, BadContent, WriteFailed };

struct FormStreamResult {
  FormStreamFailure failure = FormStreamFailure::None;
  std::string reason;

  [[nodiscard]] bool ok() const { return failure == FormStreamFailure::None; }
  // kLoadEndOfData, kLoadBadContent or kSaveFailed; S_OK when ok.
  [[nodiscard]] HRESULT code() const;
};

// Writes one object. Names must be 1 to 255 bytes and identifiers and set
// members 1 to 255 bytes (BadContent otherwise, nothing written).
[[nodiscard]] FormStreamResult writeFormStream(const FormObject& object, PropertyByteSink& sink);
// Reads one object from the source's current position.
[[nodiscard]] FormStreamResult readFormStream(PropertyByteSource& source, FormObject& object);

}  // namespace control
