/*
 * Keeps the calling thread's error record in the runtime's slot and turns exceptions into
 * HRESULTs. setErrorInfo overwrites the slot, takeErrorInfo hands the record over once and empties
 * the slot, and failWith builds a record and returns the given code unchanged.
 * describeCurrentException rethrows the exception in flight to classify it, so it must run inside
 * a catch handler.
 */
#include "platform/com/error_info.h"

#include <new>

#include "platform/com/runtime_error_slot.h"

namespace com {

void setErrorInfo(ErrorInfo info) { runtime::threadErrorSlot() = std::move(info); }

bool takeErrorInfo(ErrorInfo& out) {
  auto& slot = runtime::threadErrorSlot();
  if (!slot) return false;
  out = std::move(*slot);
  // Clearing the slot after the move means a second take on the same thread returns false.
  slot.reset();
  return true;
}

void clearErrorInfo() { runtime::threadErrorSlot().reset(); }

HRESULT failWith(HRESULT hr, const IID& interfaceId, std::string source,
                 std::string description, DWORD helpContext) {
  ErrorInfo info;
  info.interfaceId = interfaceId;
  info.source = std::move(source);
  info.description = std::move(description);
  info.helpContext = helpContext;
  setErrorInfo(std::move(info));
  return hr;
}

ComError::ComError(HRESULT code, std::string description, DWORD helpContext,
                   std::string helpFile, std::string source)
    : code_(code),
      description_(std::move(description)),
      helpContext_(helpContext),
      helpFile_(std::move(helpFile)),
      source_(std::move(source)) {}

CaughtError describeCurrentException() {
  CaughtError caught;
  try {
    // With no exception being handled, this rethrow calls std::terminate.
    throw;
  } catch (const ComError& e) {
    // A ComError carrying a success code such as S_OK or S_FALSE still reports E_UNEXPECTED, so
    // the caller always sees a failure.
    caught.code = FAILED(e.code()) ? e.code() : E_UNEXPECTED;
    caught.description = e.description().empty() ? describeHresult(caught.code) : e.description();
    caught.helpContext = e.helpContext();
    caught.helpFile = e.helpFile();
    caught.source = e.source();
  } catch (const std::bad_alloc&) {
    caught.code = E_OUTOFMEMORY;
    caught.description = describeHresult(E_OUTOFMEMORY);
  } catch (const std::exception& e) {
    caught.code = E_UNEXPECTED;
    caught.description = e.what();
  } catch (...) {
    caught.code = E_UNEXPECTED;
    caught.description = "Unknown exception.";
  }
  return caught;
}

}  // namespace com
