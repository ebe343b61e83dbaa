/*
 * Implements MemoryStream as a byte vector plus a cursor that may sit past the end. Read copies
 * from the cursor up to the end. Write grows the vector to the cursor plus the write, filling any
 * gap with zeros. Seek only moves the cursor. Any size or target above kMaximumSize is refused
 * before the vector is touched.
 */
#include "platform/com/stream.h"

#include <cstring>
#include <limits>
#include <new>

namespace com {
namespace {

// Streams are kept in memory; refuse sizes a vector cannot hold.
constexpr ULONGLONG kMaximumSize = ULONGLONG{1} << 40;

}  // namespace

HRESULT MemoryStream::Read(void* buffer, ULONG size, ULONG* read) {
  if (read) *read = 0;
  if (!buffer && size) return STG_E_INVALIDPOINTER;
  ULONG count = 0;
  // A cursor at or past the end, after a seek or a shrinking SetSize, reads nothing and still
  // returns S_OK with *read set to 0.
  if (position_ < bytes_.size()) {
    const ULONGLONG left = bytes_.size() - position_;
    count = static_cast<ULONG>(left < size ? left : size);
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
  }
  if (read) *read = count;
  return S_OK;
}

HRESULT MemoryStream::Write(const void* buffer, ULONG size, ULONG* written) {
  if (written) *written = 0;
  if (!buffer && size) return STG_E_INVALIDPOINTER;
  // This sum cannot wrap, because position_ never exceeds 2^40 and size is below 2^32.
  const ULONGLONG end = position_ + size;
  if (end > kMaximumSize) return STG_E_MEDIUMFULL;
  try {
    if (end > bytes_.size()) bytes_.resize(static_cast<std::size_t>(end), 0);
  } catch (const std::bad_alloc&) {
    return STG_E_MEDIUMFULL;
  }
  if (size) std::memcpy(bytes_.data() + position_, buffer, size);
  position_ = end;
  if (written) *written = size;
  return S_OK;
}

HRESULT MemoryStream::Seek(LONGLONG move, DWORD origin, ULONGLONG* position) {
  // The target is computed in long double so that a negative move, or one near the LONGLONG
  // limits, is compared as a real number instead of wrapping in integer arithmetic.
  long double base = 0;
  switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<long double>(position_); break;
    case STREAM_SEEK_END: base = static_cast<long double>(bytes_.size()); break;
    default: return STG_E_INVALIDFUNCTION;
  }
  const long double target = base + static_cast<long double>(move);
  if (target < 0 || target > static_cast<long double>(kMaximumSize)) return STG_E_INVALIDFUNCTION;
  position_ = static_cast<ULONGLONG>(target);
  if (position) *position = position_;
  return S_OK;
}

HRESULT MemoryStream::SetSize(ULONGLONG size) {
  if (size > kMaximumSize) return STG_E_MEDIUMFULL;
  try {
    // The cursor is not moved, even when it ends up past a smaller new size.
    bytes_.resize(static_cast<std::size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    return STG_E_MEDIUMFULL;
  }
  return S_OK;
}

HRESULT MemoryStream::Stat(STATSTG* stat, DWORD) {
  if (!stat) return STG_E_INVALIDPOINTER;
  stat->cbSize = bytes_.size();
  return S_OK;
}

}  // namespace com
