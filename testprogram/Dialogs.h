// The six test dialogs of TimekeepTest and their program-wide instances.
// Each is a ui::Form built in its constructor (the create handler runs
// there); the main form reaches their components by name to fill them.
// Every dialog reaches the scheduler, the main form's Keyhive control and
// FAdding through TimekeepTestForm, never through its owner.
// Single-threaded: UI thread only.
#pragma once
#include <string>

#include "platform/ui/form.h"

class TfrmAddDlg;      // "Add Scheduled Event" (AddDlg.h)
class TfrmDelete;      // "Delete Event" (DeleteDlg.h)
class TfrmSetEnable;   // "Enable/ Disable Event" (SetEnable.h)
class TfrmCaptionDlg;  // "Set / Get Event Caption" (CaptionDlg.h)
class TfrmIniRoot;     // "IniFile and Root" (IniRootDlg.h)
class TfrmSetEvents;   // "Set Commands" (SetEvents.h)

// Made at start-up in this order after the main form: frmSetEvents,
// frmIniRoot, frmAddDlg, frmDelete, frmSetEnable, frmCaptionDlg.
extern TfrmSetEvents* frmSetEvents;
extern TfrmIniRoot* frmIniRoot;
extern TfrmAddDlg* frmAddDlg;
extern TfrmDelete* frmDelete;
extern TfrmSetEnable* frmSetEnable;
extern TfrmCaptionDlg* frmCaptionDlg;
