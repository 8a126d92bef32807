#pragma once
// SIGTERM, SIGINT and SIGHUP (logging out, `kill`, Ctrl-C in a terminal) end the program the way
// its Quit command does, without asking anyone: the signal is only noted in the handler, and the
// next pass of the main loop calls terminateFor(TerminationReason::Signal) (Termination.h), so everything that saves at
// quit still runs and changes that cannot be saved are kept aside.
namespace platform {

// Installs the handlers once; later calls do nothing. Needs the application object.
void installTerminationSignalHandlers();
// A termination signal came. One that came before the main loop ran (while a start-up dialog
// was open, say) is to be acted on again once it runs.
bool terminationSignalReceived();
// A termination signal came, also one the main loop has not acted on yet (its handler ran, the
// loop has work queued before it): what the program would begin now it will not finish.
bool terminationSignalCaught();

} // namespace platform
