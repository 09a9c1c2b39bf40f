#pragma once

#include <libimobiledevice/afc.h>
#include <libimobiledevice/libimobiledevice.h>
#include <libimobiledevice/lockdown.h>
#include <plist/plist.h>
#include <usbmuxd.h>

// The phone libraries (libimobiledevice with its TLS, libusbmuxd, libplist) are opened on
// the first look for a phone instead of at every start: the loader maps and relocates them,
// and what they need, only then, off the main thread.
#define QUENDO_PHONE_FUNCTIONS(F)                                                                            \
    F(idevice_new_with_options) F(idevice_free)                                                              \
    F(lockdownd_client_new) F(lockdownd_client_new_with_handshake) F(lockdownd_client_free)                  \
    F(lockdownd_get_value) F(lockdownd_start_service) F(lockdownd_service_descriptor_free)                   \
    F(afc_client_new) F(afc_client_free) F(afc_read_directory) F(afc_get_file_info) F(afc_dictionary_free)   \
    F(afc_file_open) F(afc_file_seek) F(afc_file_read) F(afc_file_close)                                     \
    F(usbmuxd_get_device_list) F(usbmuxd_device_list_free) F(usbmuxd_read_pair_record)                       \
    F(plist_new_dict) F(plist_new_string) F(plist_new_uint) F(plist_dict_set_item) F(plist_dict_get_item)    \
    F(plist_array_get_size) F(plist_array_get_item) F(plist_get_node_type) F(plist_get_string_val)           \
    F(plist_get_uint_val) F(plist_to_xml) F(plist_from_xml) F(plist_free)

namespace PhoneApi {

struct Functions {
#define QUENDO_PHONE_SLOT(name) decltype(&::name) name = nullptr;
    QUENDO_PHONE_FUNCTIONS(QUENDO_PHONE_SLOT)
#undef QUENDO_PHONE_SLOT
};

// The libraries' functions, opened once for the program; null when one of them cannot be
// opened (then no phone is ever reachable). Any thread.
const Functions *functions();

// The same, for code that runs only once a phone was found reachable.
inline const Functions &phone()
{
    return *functions();
}

}
