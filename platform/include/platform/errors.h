// SPDX-License-Identifier: MIT
// Last-error codes, kept per thread (GetLastError/SetLastError), with the
// classic numeric values. One list gives both the names and their texts.
#pragma once

#include "types.h"

// An X-macro: each entry hands its name, number and text to whatever macro is passed as X, and
// nothing is produced until the list is expanded. To add a code, write one more X(...) line; every
// line but the last must end in a backslash, since the list is one logical line. A // comment
// inside it would swallow all the entries after it, because lines are joined before comments are
// removed. A text need not be unique: 8 and 14 share one, so a text cannot be turned back into its
// code.
#define VANTRIC_ERROR_LIST(X)                                                                      \
    X(ERROR_SUCCESS, 0, "The operation completed successfully.")                                   \
    X(ERROR_INVALID_FUNCTION, 1, "Incorrect function.")                                            \
    X(ERROR_FILE_NOT_FOUND, 2, "The system cannot find the file specified.")                       \
    X(ERROR_ACCESS_DENIED, 5, "Access is denied.")                                                 \
    X(ERROR_INVALID_HANDLE, 6, "The handle is invalid.")                                           \
    X(ERROR_NOT_ENOUGH_MEMORY, 8, "Not enough memory resources are available.")                    \
    X(ERROR_BAD_FORMAT, 11, "An attempt was made to load a program with an incorrect format.")     \
    X(ERROR_INVALID_DATA, 13, "The data is invalid.")                                              \
    X(ERROR_OUTOFMEMORY, 14, "Not enough memory resources are available.")                         \
    X(ERROR_NOT_SUPPORTED, 50, "The request is not supported.")                                    \
    X(ERROR_INVALID_PARAMETER, 87, "The parameter is incorrect.")                                  \
    X(ERROR_INSUFFICIENT_BUFFER, 122, "The data area passed to a system call is too small.")       \
    X(ERROR_MOD_NOT_FOUND, 126, "The specified module could not be found.")                        \
    X(ERROR_INVALID_FLAGS, 1004, "Invalid flags.")                                                 \
    X(ERROR_INVALID_WINDOW_HANDLE, 1400, "Invalid window handle.")                                 \
    X(ERROR_INVALID_MENU_HANDLE, 1401, "Invalid menu handle.")                                     \
    X(ERROR_INVALID_ICON_HANDLE, 1402, "Invalid icon handle.")                                     \
    X(ERROR_TLW_WITH_WSCHILD, 1406, "Cannot create a top-level child window.")                     \
    X(ERROR_CANNOT_FIND_WND_CLASS, 1407, "Cannot find window class.")                              \
    X(ERROR_CLASS_ALREADY_EXISTS, 1410, "Class already exists.")                                   \
    X(ERROR_CLASS_DOES_NOT_EXIST, 1411, "Class does not exist.")                                   \
    X(ERROR_CLASS_HAS_WINDOWS, 1412, "Class still has open windows.")                              \
    X(ERROR_INVALID_INDEX, 1413, "Invalid index.")                                                 \
    X(ERROR_CONTROL_ID_NOT_FOUND, 1421, "Control ID not found.")                                   \
    X(ERROR_DC_NOT_FOUND, 1425, "Invalid device context (DC) handle.")                             \
    X(ERROR_NO_SYSTEM_RESOURCES, 1450,                                                             \
      "Insufficient system resources exist to complete the "                                       \
      "requested service.")                                                                        \
    X(ERROR_RESOURCE_DATA_NOT_FOUND, 1812,                                                         \
      "The specified image file did not contain a resource "                                       \
      "section.")                                                                                  \
    X(ERROR_RESOURCE_TYPE_NOT_FOUND, 1813, "The specified resource type cannot be found.")         \
    X(ERROR_RESOURCE_NAME_NOT_FOUND, 1814, "The specified resource name cannot be found.")         \
    X(ERROR_RESOURCE_LANG_NOT_FOUND, 1815, "The specified resource language ID cannot be found.")  \
    X(ERROR_INVALID_PIXEL_FORMAT, 2000, "The pixel format is invalid.")                            \
    X(ERROR_INVALID_OPERATION, 4317, "The operation identifier is not valid.")                     \
    X(ERROR_DEVICE_NOT_AVAILABLE, 4319, "The device is not ready for use.")

// Uses the name and number and drops the text: X(ERROR_ACCESS_DENIED, 5, ...) becomes "inline
// constexpr DWORD ERROR_ACCESS_DENIED = 5;". The semicolon belongs to the macro, so list entries
// need no separator. With inline, every source file that includes this header shares one constant
// instead of holding its own copy.
#define VANTRIC_ERROR_CONSTANT(name, value, text) inline constexpr DWORD name = value;
// Expands at global scope, so a name entered twice in the list stops the build as a redefinition.
// The helper macro must still be defined here and is dropped right after, while the list macro
// stays available for expansion with a different X.
VANTRIC_ERROR_LIST(VANTRIC_ERROR_CONSTANT)
#undef VANTRIC_ERROR_CONSTANT

DWORD GetLastError();
// The parameter is a plain DWORD, so a code outside the list can be passed too: 3 has no entry,
// and GetErrorText(3) gives "Unknown error." Because the code is kept per thread, read it on the
// thread where the call failed, and before another call there can replace it.
void SetLastError(DWORD code);

// The text of a code from the list above; "Unknown error." for any other.
LPCSTR GetErrorText(DWORD code);
