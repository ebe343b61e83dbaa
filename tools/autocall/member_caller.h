// Late-bound calls on the object autocall drives: `get`, `put` and `call`
// by member name. Members, their parameters and types come from the type
// information of the object's IDispatch; arguments are parsed by the
// declared types (argument_parser.h), out parameters passed by reference
// (the caller gives no word for them), in-out ones by reference with the
// word's value. An object without type information is still driven through
// GetIDsOfNames, with every argument taken as a VARIANT literal.
//
// Each command prints its lines (value, `ok`, `result = ...` and `out P =
// ...` lines) or one `error` line; events the call raises print while it
// runs, so before its result.
#pragma once
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/type_library.h"
#include "platform/com/unknown.h"
#include "tools/autocall/command_line.h"
#include "tools/autocall/failure.h"
#include "tools/autocall/output.h"

namespace autocall {

class MemberCaller {
 public:
  // `iface` and `library` may be null (no type information); when given they
  // must outlive the caller.
  MemberCaller(com::ComPtr<IDispatch> object, const com::InterfaceDescription* iface,
               const com::TypeLibrary* library, Output& output);

  // get NAME [ARG...]: prints `NAME = VALUE`.
  void get(const std::string& name, const std::vector<Word>& arguments);
  // put NAME [ARG...] VALUE: prints `ok`.
  void put(const std::string& name, const std::vector<Word>& arguments);
  // call NAME [ARG...]: prints `result = VALUE`, or `ok` for a member
  // without a result, then the out parameters.
  void call(const std::string& name, const std::vector<Word>& arguments);

 private:
  enum class Command { Get, Put, Call };

  // The member a command names; `synthetic` receives a description made from
  // GetIDsOfNames when there is no type information.
  [[nodiscard]] const com::MemberDescription* resolve(const std::string& name, Command command,
                                                      std::size_t wordCount,
                                                      com::MemberDescription& synthetic,
                                                      Failure& failure);
  void run(const std::string& name, Command command, const std::vector<Word>& arguments);

  com::ComPtr<IDispatch> object_;
  const com::InterfaceDescription* interface_;
  const com::TypeLibrary* library_;
  Output& output_;
};

}  // namespace autocall
