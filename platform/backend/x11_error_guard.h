#pragma once
// SDL 2.26 wakes its own event wait by sending a message, over a second X
// connection, to its newest window. When that window (a popup menu closing, a
// dialog ending) is destroyed over the main connection, the server may take
// the destruction first and answer the message with BadWindow, and Xlib's
// default handler ends the program for it. The guard lets exactly that error
// pass; every other X error goes on to the handler that was there before.

namespace quendrel::backend {

// Installs the guard as the process's Xlib error handler, once. Call it before
// SDL opens its connections: SDL's own handler then hands errors on to it.
void install_x11_error_guard();

// Errors on this connection (the presenter's own, see x11_shm_present.h) are
// dropped: a put to a window that SDL has just destroyed on its connection is
// no fault of the program's. Null stops dropping them.
void quiet_x11_errors_of(const void* display);

// Whether an error of this code, answering a request of this major opcode, is
// the harmless one: a message to a window that is already gone.
bool x11_error_is_message_to_a_gone_window(int requestCode, int errorCode);

} // namespace quendrel::backend
