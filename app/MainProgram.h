#pragma once

namespace velmoro {

// The main program's start: builds the core with the program's factories and sends the first
// message. The core it builds is the one program-wide object that outlives every window.
namespace MainProgram {

void Main();
void Shutdown();

} // namespace MainProgram
} // namespace velmoro
