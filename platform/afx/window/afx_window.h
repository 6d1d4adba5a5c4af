#pragma once
// Everything a framework program needs for windows: objects, message maps,
// windows, window surfaces and the application.

#include "platform/afx/window/afx_app.h"
#include "platform/afx/window/afx_cmdtarget.h"
#include "platform/afx/window/afx_msgmap.h"
#include "platform/afx/window/afx_object.h"
#include "platform/afx/window/afx_window_dc.h"
#include "platform/afx/window/afx_wnd.h"
#include "platform/win/win_user.h"
