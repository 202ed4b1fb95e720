// SPDX-License-Identifier: MIT
// The window-system and OpenGL-binding layer, all of it.
#pragma once

#include "constants.h"
#include "dialog.h"
#include "errors.h"
#include "menu.h"
#include "message.h"
#include "opengl.h"
#include "paint.h"
#include "resources.h"
#include "seam.h"
#include "startup.h"
#include "types.h"
#include "window.h"
