/*
 * Moves bytes between an IStream and the property exchange, splitting large requests into pieces
 * that fit the ULONG count of Read and Write.
 */
#include "platform/control/persist_stream.h"

#include <algorithm>
#include <limits>

namespace control {
namespace {

constexpr std::size_t kPiece = std::numeric_limits<ULONG>::max();

}  // namespace

bool StreamByteSource::read(void* data, std::size_t size) {
  auto* out = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    const auto want = static_cast<ULONG>(std::min(size, kPiece));
    ULONG got = 0;
    // A zero count would never shrink size, and a count above the request would run past the
    // buffer, so either one fails the read.
    if (FAILED(stream_.Read(out, want, &got)) || got == 0 || got > want) return false;
    out += got;
    size -= got;
  }
  return true;
}

bool StreamByteSink::write(const void* data, std::size_t size) {
  const auto* in = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const auto want = static_cast<ULONG>(std::min(size, kPiece));
    ULONG written = 0;
    // Each written piece gets the same checks as a read piece.
    if (FAILED(stream_.Write(in, want, &written)) || written == 0 || written > want) return false;
    in += written;
    size -= written;
  }
  return true;
}

}  // namespace control
