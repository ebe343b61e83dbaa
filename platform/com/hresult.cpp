/*
 * Maps result codes to short English meanings and symbolic names by a linear search through three
 * constant tables, and prints a code as eight hexadecimal digits. find searches the general table
 * first, then the self-registration table (only in that context), then the connection-point table,
 * so the two families that share 0x80040200 and 0x80040201 are told apart by the caller's context.
 * describeHresult falls back to a generic success text, or to the code's facility and code fields;
 * hresultName falls back to an empty string. Only the read-only tables are shared.
 */
#include "platform/com/hresult.h"

#include <cstdio>

namespace com {
namespace {

struct KnownCode {
  HRESULT code;
  const char* name;
  const char* meaning;
};

// Searched in every context; CONNECT_E_CANNOTCONNECT (0x80040202) belongs here because no
// self-registration code shares its value.
constexpr KnownCode kCodes[] = {
    {S_OK, "S_OK", "Success."},
    {S_FALSE, "S_FALSE", "Success (false)."},
    {E_UNEXPECTED, "E_UNEXPECTED", "Catastrophic failure."},
    {E_NOTIMPL, "E_NOTIMPL", "Not implemented."},
    {E_NOINTERFACE, "E_NOINTERFACE", "No such interface supported."},
    {E_POINTER, "E_POINTER", "Invalid pointer."},
    {E_ABORT, "E_ABORT", "Operation aborted."},
    {E_FAIL, "E_FAIL", "Unspecified error."},
    {E_ACCESSDENIED, "E_ACCESSDENIED", "Access denied."},
    {E_HANDLE, "E_HANDLE", "Invalid handle."},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "Out of memory."},
    {E_INVALIDARG, "E_INVALIDARG", "One or more arguments are invalid."},
    {DISP_E_UNKNOWNINTERFACE, "DISP_E_UNKNOWNINTERFACE", "Unknown interface."},
    {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND", "Member not found."},
    {DISP_E_PARAMNOTFOUND, "DISP_E_PARAMNOTFOUND", "Parameter not found."},
    {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH", "Type mismatch."},
    {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME", "Unknown name."},
    {DISP_E_NONAMEDARGS, "DISP_E_NONAMEDARGS", "No named arguments."},
    {DISP_E_BADVARTYPE, "DISP_E_BADVARTYPE", "Bad variable type."},
    {DISP_E_EXCEPTION, "DISP_E_EXCEPTION", "Exception occurred."},
    {DISP_E_OVERFLOW, "DISP_E_OVERFLOW", "Out of present range."},
    {DISP_E_BADINDEX, "DISP_E_BADINDEX", "Invalid index."},
    {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT", "Invalid number of parameters."},
    {DISP_E_PARAMNOTOPTIONAL, "DISP_E_PARAMNOTOPTIONAL", "Parameter not optional."},
    {TYPE_E_REGISTRYACCESS, "TYPE_E_REGISTRYACCESS", "Error accessing the registry."},
    {TYPE_E_LIBNOTREGISTERED, "TYPE_E_LIBNOTREGISTERED", "Library not registered."},
    {TYPE_E_WRONGTYPEKIND, "TYPE_E_WRONGTYPEKIND", "Wrong type kind for this operation."},
    {TYPE_E_ELEMENTNOTFOUND, "TYPE_E_ELEMENTNOTFOUND", "Element not found."},
    {TYPE_E_CANTLOADLIBRARY, "TYPE_E_CANTLOADLIBRARY", "Error loading type library or library."},
    {STG_E_INVALIDFUNCTION, "STG_E_INVALIDFUNCTION", "Unable to perform requested operation."},
    {STG_E_INVALIDPOINTER, "STG_E_INVALIDPOINTER", "Invalid pointer error."},
    {STG_E_MEDIUMFULL, "STG_E_MEDIUMFULL", "There is insufficient memory available."},
    {STG_E_INVALIDPARAMETER, "STG_E_INVALIDPARAMETER", "The parameter is incorrect."},
    {CONNECT_E_CANNOTCONNECT, "CONNECT_E_CANNOTCONNECT",
     "The sink does not support the event interface."},
    {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION", "Class does not support aggregation."},
    {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE",
     "The library does not provide the requested class."},
    {REGDB_E_READREGDB, "REGDB_E_READREGDB", "Could not read the registry."},
    {REGDB_E_WRITEREGDB, "REGDB_E_WRITEREGDB", "Could not write the registry."},
    {REGDB_E_KEYMISSING, "REGDB_E_KEYMISSING", "Could not find the key in the registry."},
    {REGDB_E_INVALIDVALUE, "REGDB_E_INVALIDVALUE", "Invalid value in the registry."},
    {REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG", "Class not registered."},
    {CO_E_CLASSSTRING, "CO_E_CLASSSTRING", "Invalid class string."},
    {CO_E_DLLNOTFOUND, "CO_E_DLLNOTFOUND", "The library could not be found."},
    {CO_E_ERRORINDLL, "CO_E_ERRORINDLL", "Error in the library."},
    {HRESULT_ERROR_PROC_NOT_FOUND, "ERROR_PROC_NOT_FOUND",
     "The specified procedure could not be found."},
};

// Searched last, so with General or ConnectionPoint the value 0x80040200 reads as
// CONNECT_E_NOCONNECTION.
constexpr KnownCode kConnectionCodes[] = {
    {CONNECT_E_NOCONNECTION, "CONNECT_E_NOCONNECTION", "No such connection."},
    {CONNECT_E_ADVISELIMIT, "CONNECT_E_ADVISELIMIT", "The connection point is full."},
};

constexpr KnownCode kSelfRegistrationCodes[] = {
    {SELFREG_E_TYPELIB, "SELFREG_E_TYPELIB", "The type library could not be registered."},
    {SELFREG_E_CLASS, "SELFREG_E_CLASS", "A class could not be registered."},
};

// The first match wins; the pointer returned is into a static table and stays valid for the life
// of the program.
const KnownCode* find(HRESULT hr, HresultContext context) {
  for (const KnownCode& known : kCodes)
    if (known.code == hr) return &known;
  // The shared interface-specific values: self-registration first when asked
  // for, connection points otherwise.
  if (context == HresultContext::SelfRegistration) {
    for (const KnownCode& known : kSelfRegistrationCodes)
      if (known.code == hr) return &known;
  }
  for (const KnownCode& known : kConnectionCodes)
    if (known.code == hr) return &known;
  return nullptr;
}

}  // namespace

std::string describeHresult(HRESULT hr, HresultContext context) {
  if (const KnownCode* known = find(hr, context)) return known->meaning;
  // S_FALSE was matched above, so this covers unlisted non-negative codes: 2, for example, reads
  // "Success."
  if (SUCCEEDED(hr)) return "Success.";
  // Shifting the unsigned form keeps the sign bit out of the shift, and the mask keeps bits 16 to
  // 28. An unlisted 0x80070020 gives facility 7 and code 32 (0x20).
  const unsigned facility = (static_cast<std::uint32_t>(hr) >> 16) & 0x1FFF;
  // The longest text is 33 fixed characters, plus up to 4 digits for the facility (at most 8191)
  // and up to 5 for the code (at most 65535), which fits in 64 bytes.
  char text[64];
  std::snprintf(text, sizeof text, "Unknown error (facility %u, code %u).", facility,
                static_cast<unsigned>(hr & 0xFFFF));
  return text;
}

std::string hresultName(HRESULT hr, HresultContext context) {
  // Unknown codes, failures and successes alike, give an empty string rather than a formatted
  // number.
  if (const KnownCode* known = find(hr, context)) return known->name;
  return {};
}

std::string formatHresult(HRESULT hr) {
  // "0x", eight digits and the terminator take 11 bytes. The unsigned cast prints a negative code
  // as its bit pattern, so DISP_E_TYPEMISMATCH prints as 0x80020005.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

}  // namespace com
