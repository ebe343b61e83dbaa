// A file's bytes in one heap block that a read fills directly: unlike a
// std::string it is not zero-filled before the read overwrites it.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace profile {

class FileBytes {
 public:
  FileBytes() = default;
  explicit FileBytes(std::string_view text) : FileBytes(forOverwrite(text.size())) {
    if (!text.empty()) std::memcpy(data_.get(), text.data(), text.size());
    size_ = text.size();
  }
  // Room for capacity bytes, of unspecified value, and a size of 0.
  static FileBytes forOverwrite(std::size_t capacity) {
    FileBytes b;
    b.data_ = std::make_unique_for_overwrite<char[]>(capacity == 0 ? 1 : capacity);
    b.capacity_ = capacity;
    return b;
  }

  [[nodiscard]] char* data() { return data_ ? data_.get() : empty_; }
  [[nodiscard]] const char* data() const { return data_ ? data_.get() : empty_; }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] std::size_t capacity() const { return capacity_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] char back() const { return data()[size_ - 1]; }
  [[nodiscard]] char operator[](std::size_t i) const { return data()[i]; }
  [[nodiscard]] const char* begin() const { return data(); }
  [[nodiscard]] const char* end() const { return data() + size_; }
  operator std::string_view() const { return std::string_view(data(), size_); }  // NOLINT: a view of the bytes

  // size <= capacity(); the bytes up to size are the ones written.
  void setSize(std::size_t size) { size_ = size; }
  void clear() { size_ = 0; }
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

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  char empty_[1] = {'\0'};
};

}  // namespace profile
