# SPDX-License-Identifier: MIT
# The accessibility bridge's module (platform/a11y), built where ATK, GLib,
# libdbus and the AT-SPI bridge's development packages are (libatk1.0-dev,
# libatk-bridge2.0-dev); VANTRIC_A11Y says so.
pkg_check_modules(A11Y IMPORTED_TARGET atk glib-2.0 gobject-2.0 dbus-1)
pkg_check_modules(ATK_BRIDGE atk-bridge-2.0)
if(A11Y_FOUND AND ATK_BRIDGE_FOUND)
  set(VANTRIC_A11Y ON)
else()
  set(VANTRIC_A11Y OFF)
  message(STATUS "ATK or AT-SPI bridge development packages missing: the programs export no accessible tree")
endif()
