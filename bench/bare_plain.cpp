// SPDX-License-Identifier: MIT
#include "bare_text.h"

// Adds nothing to the first frame, so the bare scene stands alone.
void after_first_frame(Display*, Window, Visual*, Colormap) {}
