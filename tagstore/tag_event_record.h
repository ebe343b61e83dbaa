// The record a Keyhive change message carries to the control's window: one
// TagEventData, owned by the message and freed with it, delivered or not.
#pragma once
#include <utility>

#include "platform/ui/message_vocabulary.h"
#include "tagstore/tag_event.h"

class TagEventRecord : public ui::PostedRecord {
 public:
  explicit TagEventRecord(TagEventData data) : data_(std::move(data)) { ++live_; }
  ~TagEventRecord() override { --live_; }
  [[nodiscard]] const TagEventData& data() const { return data_; }

  // Records alive in this copy of the control code, to show that none leaks.
  [[nodiscard]] static int live() { return live_; }

 private:
  TagEventData data_;
  static inline int live_ = 0;
};
