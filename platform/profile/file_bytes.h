// Storage for a parsed copy: a file's bytes in one block that a read fills
// directly (unlike a std::string it is not zero-filled first), and an
// allocator for the copy's large indexes.
//
// Large blocks are mapped with their pages populated in one call: a first read
// of a large file would otherwise take a page fault for each page of its
// bytes and of its line index, and those faults cost more than the parse.
#pragma once
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

namespace profile {

namespace block {

inline constexpr std::size_t kMappedFrom = 256 * 1024;

inline void* allocate(std::size_t bytes) {
  if (bytes < kMappedFrom) return ::operator new(bytes == 0 ? 1 : bytes);
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return p;
}

inline void release(void* p, std::size_t bytes) {
  if (!p) return;
  if (bytes < kMappedFrom) ::operator delete(p);
  else ::munmap(p, bytes);
}

}  // namespace block

// The number of LF bytes, eight bytes at a time: a byte of v ^ LFs is zero
// exactly where v holds an LF.
inline std::size_t countLineFeeds(std::string_view text) {
  constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL, kLf = 0x0a0a0a0a0a0a0a0aULL;
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  std::size_t count = 0, i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t v;
    std::memcpy(&v, text.data() + i, 8);
    v ^= kLf;
    const std::uint64_t zero = ~(((v & kLow7) + kLow7) | v | kLow7);  // the high bit of each zero byte
    count += static_cast<std::size_t>(((zero >> 7) * kOnes) >> 56);
  }
  for (; i < text.size(); ++i) count += text[i] == '\n' ? 1 : 0;
  return count;
}

template <typename T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() = default;
  template <typename U>
  BlockAllocator(const BlockAllocator<U>&) {}  // NOLINT: rebinding
  T* allocate(std::size_t n) { return static_cast<T*>(block::allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { block::release(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const BlockAllocator<U>&) const { return true; }
};

class FileBytes {
 public:
  FileBytes() = default;
  explicit FileBytes(std::string_view text) : FileBytes(forOverwrite(text.size())) {
    if (!text.empty()) std::memcpy(data_, text.data(), text.size());
    size_ = text.size();
  }
  FileBytes(FileBytes&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)),
        lineFeeds_(std::exchange(other.lineFeeds_, std::nullopt)) {}
  FileBytes& operator=(FileBytes&& other) noexcept {
    if (this != &other) {
      block::release(data_, capacity_);
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
      lineFeeds_ = std::exchange(other.lineFeeds_, std::nullopt);
    }
    return *this;
  }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes() { block::release(data_, capacity_); }

  // Room for capacity bytes, of unspecified value, and a size of 0.
  static FileBytes forOverwrite(std::size_t capacity) {
    FileBytes b;
    if (capacity > 0) b.data_ = static_cast<char*>(block::allocate(capacity));
    b.capacity_ = capacity;
    return b;
  }

  [[nodiscard]] char* data() { return data_ ? data_ : empty_; }
  [[nodiscard]] const char* data() const { return data_ ? data_ : empty_; }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] std::size_t capacity() const { return capacity_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] char back() const { return data()[size_ - 1]; }
  [[nodiscard]] char operator[](std::size_t i) const { return data()[i]; }
  [[nodiscard]] const char* begin() const { return data(); }
  [[nodiscard]] const char* end() const { return data() + size_; }
  operator std::string_view() const { return std::string_view(data(), size_); }  // NOLINT: a view of the bytes

  // size <= capacity(); the bytes up to size are the ones written.
  void setSize(std::size_t size) {
    size_ = size;
    lineFeeds_.reset();
  }
  void clear() { setSize(0); }
  // The LF count of the bytes, when the writer of the bytes counted them (a
  // reader counts each piece while it is still in the cache); any change
  // forgets it.
  [[nodiscard]] std::optional<std::size_t> lineFeeds() const { return lineFeeds_; }
  void setLineFeeds(std::size_t count) { lineFeeds_ = count; }
  // Room for at least capacity bytes; the bytes up to size() stay.
  void reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    FileBytes grown = forOverwrite(capacity);
    if (size_ > 0) std::memcpy(grown.data(), data(), size_);
    grown.size_ = size_;
    *this = std::move(grown);
  }
  // As std::string::replace.
  void replace(std::size_t pos, std::size_t count, std::string_view text) {
    lineFeeds_.reset();
    const std::size_t newSize = size_ - count + text.size();
    if (newSize <= capacity_ && !overlaps(text)) {
      std::memmove(data() + pos + text.size(), data() + pos + count, size_ - pos - count);
      if (!text.empty()) std::memcpy(data() + pos, text.data(), text.size());
      size_ = newSize;
      return;
    }
    FileBytes grown = forOverwrite(std::max(newSize, capacity_ + capacity_ / 2));
    std::memcpy(grown.data(), data(), pos);
    if (!text.empty()) std::memcpy(grown.data() + pos, text.data(), text.size());
    std::memcpy(grown.data() + pos + text.size(), data() + pos + count, size_ - pos - count);
    grown.size_ = newSize;
    *this = std::move(grown);
  }

 private:
  [[nodiscard]] bool overlaps(std::string_view text) const {
    return !text.empty() && text.data() < data() + capacity_ && data() < text.data() + text.size();
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::optional<std::size_t> lineFeeds_;
  char empty_[1] = {'\0'};
};

}  // namespace profile
