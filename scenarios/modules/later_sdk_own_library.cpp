// The later SDK module's library of its own (later_sdk_own_library.h).
#include "later_sdk_own_library.h"

int ownLibraryCall() {
    return 1;
}
