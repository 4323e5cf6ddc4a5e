#pragma once

namespace velmoro {

class CorvelCoreClass;

// The main program's start: builds the core with the program's factories and sends the first
// message. The core it builds is the one program-wide object that outlives every window.
namespace StartUp {

void Main();
CorvelCoreClass* Core();
void Shutdown();

} // namespace StartUp
} // namespace velmoro
