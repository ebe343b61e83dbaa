/*
 * Formats the id's loaded text with the argument once, when the error is built, and keeps the
 * result.
 */
#include "platform/rtl/errors.h"

namespace rtl {

Error::Error(MessageId id, std::string_view argument)
    : id_(id), message_(formatMessage(loadString(id), {argument})) {}

}  // namespace rtl
