// Turning the words of a command into argument values by the declared type
// of each parameter:
//   text (BSTR)        a quoted or a bare word;
//   integers           decimal, in the type's range; for a parameter whose
//                      type names an enumeration, also a value's name;
//   booleans           true, false, -1 or 0;
//   floats             a number;
//   dates              a number, or text in the forms YYYY-MM-DD, HH:MM[:SS]
//                      or both;
//   objects            nothing (a null object);
//   VARIANT            the literal's own type: quoted text -> BSTR, an
//                      integer -> I4 (R8 beyond its range), another number ->
//                      R8, true/false -> BOOL, empty, null, nothing.
#pragma once
#include <string>

#include "platform/com/type_library.h"
#include "platform/com/variant.h"
#include "tools/autocall/command_line.h"

namespace autocall {

// The value of `word` for a parameter declared `type` (by-reference flag
// ignored) with `typeName`; `library` (may be null) supplies enumerations.
// False with `error` set (a sentence naming the bad word) when the word is
// no value of that type.
[[nodiscard]] bool parseArgument(const Word& word, VARTYPE type, const std::string& typeName,
                                 const com::TypeLibrary* library, com::Variant& value,
                                 std::string& error);

}  // namespace autocall
