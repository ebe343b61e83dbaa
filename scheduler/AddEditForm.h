// The form resource of the add/edit dialog TfrmAddEdit: a 500 by 243 pixel
// form with the Event and Schedule Information group boxes, the OK and
// Cancel buttons and the handlers of their components' events by name.
#pragma once
#include "platform/ui/form.h"

namespace timekeep_resources {

[[nodiscard]] ui::FormDescription AddEditForm();

}  // namespace timekeep_resources
