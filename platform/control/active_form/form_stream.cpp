/*
 * Writes and reads one form object in the TPF0 layout. writeFormStream first checks every name,
 * identifier, set member and text length, so an object that does not fit writes no bytes at all.
 * It then feeds Writer, which drops all output after the first failed sink write and is checked
 * only once at the end. readFormStream drives Reader, which keeps the first failure and turns
 * every later read into a no-op returning 0 or an empty string. Parsing can therefore read on
 * without checking each step, and the caller's object is replaced only when the whole read
 * succeeded.
 */
#include "platform/control/active_form/form_stream.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace control {
namespace {

constexpr char kSignature[4] = {'T', 'P', 'F', '0'};
// Long texts arrive in pieces of this size, so a claimed length that the
// stream does not hold takes no memory.
constexpr std::size_t kChunk = 64 * 1024;

class Writer {
 public:
  explicit Writer(PropertyByteSink& sink) : sink_(sink) {}

  [[nodiscard]] bool ok() const { return ok_; }

  // After the first failed write ok_ stays false and later bytes are dropped, so a caller checks
  // ok() once at the end.
  void bytes(const void* data, std::size_t size) {
    if (ok_ && size > 0) ok_ = sink_.write(data, size);
  }
  void byte(BYTE value) { bytes(&value, 1); }
  void type(FormValueType t) { byte(static_cast<BYTE>(t)); }
  template <class T>
  void little(T value) {
    BYTE out[sizeof(T)];
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<BYTE>(bits >> (8 * i));
    bytes(out, sizeof(T));
  }
  void shortString(std::string_view text) {
    // The length is cast to one byte, so callers must keep text to 255 bytes; writeFormStream and
    // value() both see to that.
    byte(static_cast<BYTE>(text.size()));
    bytes(text.data(), text.size());
  }

  void value(const FormValue& v) {
    switch (v.kind) {
      case FormValue::Kind::Integer:
        // Picks the smallest signed form: 100 is Int8, 1000 is Int16, 40000 is Int32.
        if (v.integer >= -128 && v.integer <= 127) {
          type(FormValueType::Int8);
          little(static_cast<std::int8_t>(v.integer));
        } else if (v.integer >= -32768 && v.integer <= 32767) {
          type(FormValueType::Int16);
          little(static_cast<std::int16_t>(v.integer));
        } else {
          type(FormValueType::Int32);
          little(static_cast<std::int32_t>(v.integer));
        }
        break;
      case FormValue::Kind::Text:
        // 255 bytes still fit a short String; 256 bytes become an LString with a 4-byte length.
        if (v.text.size() <= 255) {
          type(FormValueType::String);
          shortString(v.text);
        } else {
          type(FormValueType::LString);
          little(static_cast<std::uint32_t>(v.text.size()));
          bytes(v.text.data(), v.text.size());
        }
        break;
      case FormValue::Kind::Boolean: type(v.boolean ? FormValueType::True : FormValueType::False); break;
      case FormValue::Kind::Identifier:
        type(FormValueType::Ident);
        shortString(v.text);
        break;
      case FormValue::Kind::Set:
        type(FormValueType::Set);
        for (const std::string& member : v.members) shortString(member);
        // An empty member name ends the set, so an empty set is just this zero byte. A member of
        // length 0 would end the set early, which is why writeFormStream refuses one.
        byte(0);
        break;
    }
  }

 private:
  PropertyByteSink& sink_;
  bool ok_ = true;
};

// Class, property and identifier names must be nonempty because an empty short string marks an end
// in the stream.
bool fitsShortName(std::string_view name) { return !name.empty() && name.size() <= 255; }

class Reader {
 public:
  explicit Reader(PropertyByteSource& source) : source_(source) {}

  [[nodiscard]] const FormStreamResult& result() const { return result_; }
  [[nodiscard]] bool ok() const { return result_.ok(); }

  // Only the first failure is kept; later ones would only describe follow-on damage.
  void fail(FormStreamFailure failure, std::string reason) {
    if (!ok()) return;
    result_.failure = failure;
    result_.reason = std::move(reason);
  }

  bool bytes(void* data, std::size_t size) {
    if (!ok()) return false;
    if (size == 0) return true;
    // A short read makes the whole read fail as EndOfData; nothing after it reads any bytes.
    if (!source_.read(data, size)) {
      fail(FormStreamFailure::EndOfData, "the form stream ends early");
      return false;
    }
    return true;
  }
  BYTE byte() {
    BYTE b = 0;
    bytes(&b, 1);
    return b;
  }
  template <class T>
  T little() {
    // Zero-filled, so a failed read gives the value 0.
    BYTE in[sizeof(T)] = {};
    bytes(in, sizeof(T));
    std::make_unsigned_t<T> bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<std::make_unsigned_t<T>>(in[i]) << (8 * i);
    return static_cast<T>(bits);
  }
  // Grows the string one kChunk piece at a time. A claimed length of 4 GB on a stream holding ten
  // bytes takes at most one 64 KiB piece before the read fails. On failure the result is empty.
  std::string text(std::size_t size) {
    std::string out;
    while (ok() && out.size() < size) {
      const std::size_t piece = std::min(kChunk, size - out.size());
      const std::size_t at = out.size();
      out.resize(at + piece);
      bytes(out.data() + at, piece);
    }
    return ok() ? out : std::string();
  }
  // If the length byte cannot be read it comes back as 0, so this returns an empty string.
  std::string shortString() { return text(byte()); }

  FormValue value(const std::string& property) {
    const BYTE type = byte();
    if (!ok()) return {};
    switch (static_cast<FormValueType>(type)) {
      case FormValueType::Int8: return FormValue::ofInteger(little<std::int8_t>());
      case FormValueType::Int16: return FormValue::ofInteger(little<std::int16_t>());
      case FormValueType::Int32: return FormValue::ofInteger(little<std::int32_t>());
      case FormValueType::String: return FormValue::ofText(shortString());
      case FormValueType::LString:
      // Utf8String is read exactly like LString; the writer never produces it.
      case FormValueType::Utf8String: return FormValue::ofText(text(little<std::uint32_t>()));
      case FormValueType::Ident: {
        std::string name = shortString();
        if (ok() && name.empty()) fail(FormStreamFailure::BadContent, "an empty identifier for " + property);
        return FormValue::ofIdentifier(std::move(name));
      }
      case FormValueType::False: return FormValue::ofBoolean(false);
      case FormValueType::True: return FormValue::ofBoolean(true);
      case FormValueType::Set: {
        std::vector<std::string> members;
        // Members are read until an empty one or a failure, whichever comes first.
        for (std::string member = shortString(); ok() && !member.empty(); member = shortString())
          members.push_back(std::move(member));
        return FormValue::ofSet(std::move(members));
      }
      default: break;
    }
    // Any byte not handled above lands here, including Null (0).
    fail(FormStreamFailure::BadContent,
         "unknown value type " + std::to_string(type) + " for property " + property);
    return {};
  }

 private:
  PropertyByteSource& source_;
  FormStreamResult result_;
};

}  // namespace

FormValue FormValue::ofInteger(LONG value) {
  FormValue v;
  v.kind = Kind::Integer;
  v.integer = value;
  return v;
}
FormValue FormValue::ofText(std::string value) {
  FormValue v;
  v.kind = Kind::Text;
  v.text = std::move(value);
  return v;
}
FormValue FormValue::ofBoolean(bool value) {
  FormValue v;
  v.kind = Kind::Boolean;
  v.boolean = value;
  return v;
}
FormValue FormValue::ofIdentifier(std::string name) {
  FormValue v;
  v.kind = Kind::Identifier;
  v.text = std::move(name);
  return v;
}
FormValue FormValue::ofSet(std::vector<std::string> members) {
  FormValue v;
  v.kind = Kind::Set;
  v.members = std::move(members);
  return v;
}

std::string FormValue::kindName() const {
  switch (kind) {
    case Kind::Integer: return "an integer";
    case Kind::Text: return "a text";
    case Kind::Boolean: return "a boolean";
    case Kind::Identifier: return "an identifier";
    case Kind::Set: return "a set";
  }
  // Reached only for a kind value outside the enumeration.
  return "a value";
}

HRESULT FormStreamResult::code() const {
  switch (failure) {
    case FormStreamFailure::None: return S_OK;
    case FormStreamFailure::EndOfData: return kLoadEndOfData;
    case FormStreamFailure::BadContent: return kLoadBadContent;
    case FormStreamFailure::WriteFailed: return kSaveFailed;
  }
  // Reached only for a failure value outside the enumeration.
  return E_FAIL;
}

FormStreamResult writeFormStream(const FormObject& object, PropertyByteSink& sink) {
  FormStreamResult result;
  auto bad = [&](std::string reason) {
    result.failure = FormStreamFailure::BadContent;
    result.reason = std::move(reason);
    return result;
  };
  // The object name may be empty, but the class name may not, because the reader refuses an empty
  // class name.
  if (!fitsShortName(object.className) || object.objectName.size() > 255)
    return bad("a class name of 1 to 255 bytes and an object name of at most 255 are needed");
  for (const FormProperty& p : object.properties) {
    if (!fitsShortName(p.name)) return bad("a property name of 1 to 255 bytes is needed");
    if (p.value.kind == FormValue::Kind::Identifier && !fitsShortName(p.value.text))
      return bad("property " + p.name + ": an identifier of 1 to 255 bytes is needed");
    if (p.value.kind == FormValue::Kind::Set &&
        !std::all_of(p.value.members.begin(), p.value.members.end(), fitsShortName))
      return bad("property " + p.name + ": set members of 1 to 255 bytes are needed");
    // An LString stores its length in 32 bits, so longer text cannot be framed.
    if (p.value.kind == FormValue::Kind::Text && p.value.text.size() > 0xFFFFFFFFu)
      return bad("property " + p.name + ": the text is too long");
  }

  Writer out(sink);
  out.bytes(kSignature, sizeof kSignature);
  out.shortString(object.className);
  out.shortString(object.objectName);
  for (const FormProperty& p : object.properties) {
    out.shortString(p.name);
    out.value(p.value);
  }
  // Written through the same Writer, so a failed sink write earlier drops these two bytes as well.
  out.byte(0);  // end of the properties
  out.byte(0);  // no child objects
  // Write failures are reported only here, once, whatever byte failed.
  if (!out.ok()) {
    result.failure = FormStreamFailure::WriteFailed;
    result.reason = "the form stream could not be written";
  }
  return result;
}

FormStreamResult readFormStream(PropertyByteSource& source, FormObject& object) {
  Reader in(source);
  char signature[4] = {};
  in.bytes(signature, sizeof signature);
  // Compared only when all four bytes arrived; otherwise the EndOfData failure already stands.
  if (in.ok() && std::memcmp(signature, kSignature, sizeof signature) != 0)
    in.fail(FormStreamFailure::BadContent, "no form stream: the signature TPF0 is missing");
  FormObject read;
  read.className = in.shortString();
  if (in.ok() && read.className.empty()) in.fail(FormStreamFailure::BadContent, "the class name is empty");
  read.objectName = in.shortString();
  std::set<std::string> seen;
  // Loops until the empty name that ends the properties, or until any failure.
  for (std::string name = in.shortString(); in.ok() && !name.empty(); name = in.shortString()) {
    FormValue value = in.value(name);
    if (!in.ok()) break;
    // The duplicate check comes after the value is read, so a repeated name whose value is also
    // malformed reports the value's failure instead.
    if (!seen.insert(name).second) {
      in.fail(FormStreamFailure::BadContent, "property " + name + " is stored twice");
      break;
    }
    read.properties.push_back({std::move(name), std::move(value)});
  }
  // A nonzero byte means child objects, which are refused. If the byte is missing, byte() gives 0
  // and the EndOfData failure stands.
  if (in.ok() && in.byte() != 0 && in.ok())
    in.fail(FormStreamFailure::BadContent, "the form stream holds child objects");
  // The caller's object keeps its old contents on any failure.
  if (in.ok()) object = std::move(read);
  return in.result();
}

}  // namespace control
