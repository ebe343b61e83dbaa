// A tag store owner for tests: a settable INI file name, and every posted
// message and list refresh kept in order.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tagstore/tag_event.h"

struct PostedEvent {
  unsigned message;
  TagEventData record;
  long lParam;
};

class RecordingOwner : public TagStoreOwner {
 public:
  std::string file;
  std::vector<PostedEvent> posted;
  int refreshes = 0;

  const std::string& iniFile() const override { return file; }
  void postTagEvent(unsigned message, std::unique_ptr<TagEventData> record, long lParam) override {
    posted.push_back(PostedEvent {message, *record, lParam});
  }
  void refreshBrowserList() override { ++refreshes; }
};
