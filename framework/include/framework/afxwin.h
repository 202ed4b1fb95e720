// SPDX-License-Identifier: MIT
// The application framework, all of it, with the platform layer below it.
#pragma once

#include "platform/platform.h"

#include "afxres.h"
#include "cmd_target.h"
#include "command_line.h"
#include "dc.h"
#include "diagnostics.h"
#include "doc_template.h"
#include "document.h"
#include "frame_wnd.h"
#include "geometry.h"
#include "message_map.h"
#include "modal_dialog.h"
#include "object.h"
#include "settings.h"
#include "view.h"
#include "win_app.h"
#include "wnd.h"
