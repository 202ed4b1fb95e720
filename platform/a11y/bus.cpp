// SPDX-License-Identifier: MIT
#include "bus.h"

#include <dbus/dbus.h>

#include <cstring>

namespace plat::a11y::atk {

namespace {

// Makes one blocking D-Bus call for the accessibility status and reduces the properties in the
// reply to a yes or no. accessibility_wanted owns the connection and the messages; any_enabled
// only reads the reply. A missing session bus, an error, a reply of another shape or none within
// kReplyLimitMs all count as no.
constexpr int kReplyLimitMs = 1000;

// The boolean properties of the reply's a{sv} that are true: IsEnabled, ScreenReaderEnabled.
bool any_enabled(DBusMessage* reply) {
    DBusMessageIter args, dict;
    if (!dbus_message_iter_init(reply, &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY)
        return false;
    bool on = false;
    // Past the last entry the iterator's type is DBUS_TYPE_INVALID, which ends the loop; an empty
    // map leaves the answer at false.
    for (dbus_message_iter_recurse(&args, &dict);
         dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&dict)) {
        DBusMessageIter entry, variant;
        dbus_message_iter_recurse(&dict, &entry);
        // Each type is tested before it is read, because get_basic writes whatever the message
        // holds into the pointer it is given. An entry of another shape is skipped, not taken as
        // an error.
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
            continue;
        const char* name = nullptr;
        dbus_message_iter_get_basic(&entry, &name);
        dbus_message_iter_next(&entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
            continue;
        dbus_message_iter_recurse(&entry, &variant);
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_BOOLEAN)
            continue;
        // libdbus writes a 32-bit dbus_bool_t, so a C++ bool would be too small here.
        dbus_bool_t value = FALSE;
        dbus_message_iter_get_basic(&variant, &value);
        if (value &&
            (std::strcmp(name, "IsEnabled") == 0 || std::strcmp(name, "ScreenReaderEnabled") == 0))
            on = true;
    }
    return on;
}

} // namespace

bool accessibility_wanted() {
    DBusError error;
    dbus_error_init(&error);
    // A private connection may be closed below; one shared through libdbus may not.
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!bus) {
        dbus_error_free(&error);
        return false;
    }
    // Bus connections by default end the process when the bus goes away; this turns that off.
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    DBusMessage* call = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                     "org.freedesktop.DBus.Properties", "GetAll");
    const char* interface = "org.a11y.Status";
    bool on = false;
    // libdbus takes the address of the string pointer, hence a named variable.
    if (call && dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID)) {
        dbus_message_set_auto_start(call, FALSE);
        DBusMessage* reply =
            dbus_connection_send_with_reply_and_block(bus, call, kReplyLimitMs, &error);
        if (reply) {
            on = any_enabled(reply);
            dbus_message_unref(reply);
        }
        dbus_error_free(&error);
    }
    if (call)
        dbus_message_unref(call);
    // A private connection has to be closed before its last reference is dropped.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return on;
}

} // namespace plat::a11y::atk
