// The record a message may carry and own: whoever holds the message owns the
// record, so it is freed exactly once whether the message is handled or dropped.
#pragma once
#include <memory>

namespace ui {

// Base of every record carried by a message. Derive the record's type from it.
class PostedRecord {
 public:
  PostedRecord() = default;
  PostedRecord(const PostedRecord&) = delete;
  PostedRecord& operator=(const PostedRecord&) = delete;
  virtual ~PostedRecord() = default;
};

// Takes a handler's record as its concrete type. A record of another type (or
// none) gives null, and the record passed in is freed here.
template <class T>
[[nodiscard]] std::unique_ptr<T> recordAs(std::unique_ptr<PostedRecord> record) {
  if (T* typed = dynamic_cast<T*>(record.get())) {
    record.release();
    return std::unique_ptr<T>(typed);
  }
  return nullptr;
}

}  // namespace ui
