#include "tools/phone/PhoneApi.h"

#include "platform/LateLibrary.h"

#include <optional>

namespace PhoneApi {

const Functions *functions()
{
    static const std::optional<Functions> found = []() -> std::optional<Functions> {
        // Each function is looked up in the library that defines it; a name found in none
        // leaves the whole set out.
        void *const libraries[] = {LateLibrary::open(QUENDO_IMOBILEDEVICE_LIBRARY), LateLibrary::open(QUENDO_USBMUXD_LIBRARY),
                                   LateLibrary::open(QUENDO_PLIST_LIBRARY)};
        Functions bound;
        bool all = true;
        const auto bind = [&libraries](const char *name, auto &slot) {
            for (void *library : libraries)
                if (LateLibrary::bind(library, name, slot))
                    return true;
            return false;
        };
#define QUENDO_PHONE_BIND(name) all = bind(#name, bound.name) && all;
        QUENDO_PHONE_FUNCTIONS(QUENDO_PHONE_BIND)
#undef QUENDO_PHONE_BIND
        if (!all)
            return std::nullopt;
        return bound;
    }();
    return found ? &*found : nullptr;
}

}
