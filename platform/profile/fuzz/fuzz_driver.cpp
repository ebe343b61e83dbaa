// Runs a fuzz target without libFuzzer: over generated inputs (random bytes and
// INI-like text with the targets' field separator), so every build tries it.
// Usage: <target> [count]; TIMEKEEP_FUZZ_LAST=file keeps the input being run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

const char* const kPieces[] = {"[", "]", "=", ";", "\n", "\r\n", "\r", " ", "\t", "\"", "'", "\x01", "\x01", "\x01",
                               "\0", "A", "a", "b", "B.c", ".", "key", "Key", "value", "[Sec]", "[sec]", "x=1",
                               "\xc3\xa9", "\xc3\x89", "==", "[]", "[ a ]", "\"q\"", "TRUE", "12", "1e5"};

// Names from a small vocabulary, so that writes meet the file's names.
const char* const kNames[] = {"A", "a", "B.c", "b.C", "Sec", "sec", " Sec ", "k", "K", "key", "x.y.z", "", "\xc3\xa9"};
const char* const kTexts[] = {"", "1", "v", " padded ", "\"q\"", "'s'", "a=b", "TRUE", "x\ny", "[S]", "\xc3\x89"};

template <std::size_t N>
const char* pick(std::mt19937& random, const char* const (&from)[N]) {
  return from[random() % N];
}

// An INI file of plausible lines, then writes in the targets' field format.
std::string structured(std::mt19937& random) {
  const char* eol = random() % 3 == 0 ? "\r\n" : "\n";
  std::string out;
  const int lines = static_cast<int>(random() % 24);
  for (int i = 0; i < lines; ++i) {
    switch (random() % 6) {
      case 0: out += std::string("[") + pick(random, kNames) + "]"; break;
      case 1: out += std::string("; ") + pick(random, kTexts); break;
      case 2: out += pick(random, kNames); break;
      default: out += std::string(pick(random, kNames)) + "=" + pick(random, kTexts); break;
    }
    if (i + 1 < lines || random() % 2) out += eol;
  }
  const int writes = 1 + static_cast<int>(random() % 6);
  for (int i = 0; i < writes; ++i) {
    out += '\x01';
    out += static_cast<char>('0' + random() % 4);
    out += std::string("\x01") + pick(random, kNames) + "\x01" + pick(random, kNames) + "\x01" + pick(random, kTexts);
  }
  return out;
}

std::string generate(std::mt19937& random) {
  std::string out;
  const int pieces = static_cast<int>(random() % 80);
  switch (random() % 4) {
    case 0:
      for (int i = 0; i < pieces * 4; ++i) out.push_back(static_cast<char>(random() & 0xff));
      return out;
    case 1:
      for (int i = 0; i < pieces; ++i) {
        const std::size_t k = random() % (sizeof kPieces / sizeof kPieces[0]);
        if (kPieces[k][0] == '\0') out.push_back('\0');
        else out += kPieces[k];
      }
      return out;
    default:
      return structured(random);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 400;
  std::mt19937 random(20240611u);
  for (int i = 0; i < count; ++i) {
    const std::string input = generate(random);
    if (const char* keep = std::getenv("TIMEKEEP_FUZZ_LAST")) {
      // Keeps the input about to run, to replay a failure.
      if (std::FILE* f = std::fopen(keep, "wb")) {
        std::fwrite(input.data(), 1, input.size(), f);
        std::fclose(f);
      }
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
  }
  std::printf("%d inputs ran\n", count);
  return 0;
}
