#pragma once

// The first call on the session bus waits for the connection to be made (the socket, the
// authentication and the bus's hello), and the desktop's look, the email portal and Qt's own
// accessibility and menu bar checks each make that call on the main thread while the first
// window is made. Started here, the session and system buses are connected on a worker
// meanwhile, and those calls find them connected. It is the same shared connection Qt would
// make, so nothing else changes.
namespace BusWarmUp {

// Starts connecting both buses and returns at once. Once the application object is made,
// main thread.
void start();

}
