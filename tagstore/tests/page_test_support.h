// Shared by the property page, About box and Properties verb tests: running
// steps inside the next modal dialog, finding a dialog inside a window, and
// an IDispatch that logs the property puts passing through it.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/object.h"

class QWidget;

namespace ui {
class Dialog;
}

namespace page_test {

// Runs steps inside the next modal loop that serves a dialog, then ends
// that loop with Cancel unless the steps ended it.
class InsideNextModal {
 public:
  explicit InsideNextModal(std::function<void(ui::Dialog&)> steps);
  ~InsideNextModal();
  InsideNextModal(const InsideNextModal&) = delete;
  InsideNextModal& operator=(const InsideNextModal&) = delete;

  [[nodiscard]] bool ran() const { return ran_; }

 private:
  bool ran_ = false;
};

// The first ui::Dialog inside window (the ui classes have no meta object
// of their own, so findChild cannot tell them from other widgets).
[[nodiscard]] ui::Dialog* dialogIn(QWidget& window);

// Forwards every call to target and logs each property put as
// "Name=value" (booleans as true or false).
class RecordingDispatch final : public com::ComObject<RecordingDispatch, IDispatch> {
 public:
  explicit RecordingDispatch(IDispatch* target) : target_(target) {}

  std::vector<std::string> puts;

  HRESULT GetTypeInfoCount(UINT* count) override { return target_->GetTypeInfoCount(count); }
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return target_->GetTypeInfo(index, locale, info);
  }
  HRESULT GetIDsOfNames(const IID& riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  HRESULT Invoke(DISPID member, const IID& riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError) override;

 private:
  com::ComPtr<IDispatch> target_;
  std::map<DISPID, std::string> names_;
};

}  // namespace page_test
