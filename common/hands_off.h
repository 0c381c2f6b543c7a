// Whether anybody is at the pointer and the keyboard, and whether a check run may use the network.
// Read by the pickers, the crash reports and the watcher of started games; the entry alone writes.
#pragma once

namespace sdlfe {

// True when FL3_POINTER_HANDS_OFF is set to anything but the empty text and "0".
bool hands_off_env();

// The process-wide hands-off flag: made once from hands_off_env on first use, and turned on by
// the entry for "--hidden" and "--launcher-shot" runs. While it is on no message box is shown.
bool hands_off();
void set_hands_off();

// True exactly when FL3_LIVE_CHECK is the one character "1": only then may a check run ask the
// release homes and catalog addresses.
bool live_check();

} // namespace sdlfe
