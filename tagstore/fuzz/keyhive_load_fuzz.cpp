// Fuzz target: any bytes as the Keyhive control's stored properties. Loading
// must never crash; a load that fails keeps the values held before it, and a
// load that succeeds saves a stream that loads back to the same values.
// An input whose first byte is odd gets a valid header (version, extent,
// stock mask) in front of the rest, so the nine properties are reached often.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/com/stream.h"
#include "tagstore/keyhive_ctrl.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

std::vector<BYTE> save(CKeyhiveCtrl& control) {
  auto stream = com::MemoryStream::create();
  check(control.Save(stream.get(), FALSE) == S_OK, "save");
  return stream->bytes();
}

HRESULT load(CKeyhiveCtrl& control, const std::vector<BYTE>& bytes) {
  auto stream = com::MemoryStream::create(bytes);
  return control.Load(stream.get());
}

const BYTE kHeader[] = {0x00, 0x00, 0x01, 0x00, 0x56, 0x0A, 0x00, 0x00,
                        0x2B, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CKeyhiveCtrl* const control = CKeyhiveCtrl::create().detach();
  static CKeyhiveCtrl* const second = CKeyhiveCtrl::create().detach();
  check(control && second, "create");

  std::vector<BYTE> input;
  if (size > 0 && (data[0] & 1)) {
    input.assign(std::begin(kHeader), std::end(kHeader));
    input.insert(input.end(), data + 1, data + size);
  } else {
    input.assign(data, data + size);
  }

  check(control->InitNew() == S_OK, "init");
  const std::vector<BYTE> before = save(*control);
  const HRESULT hr = load(*control, input);
  const std::vector<BYTE> after = save(*control);
  if (FAILED(hr)) {
    check(after == before, "a failed load keeps the previous values");
    return 0;
  }
  check(load(*second, after) == S_OK, "a saved stream loads");
  check(save(*second) == after, "the values survive a save and a load");
  return 0;
}
