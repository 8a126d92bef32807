#pragma once
// For start-up measurements: with MAVU_REPORT_FIRST_PAINT set, the program writes the line
// "mavu-first-paint <seconds since the epoch> cpu <seconds of processor time so far>" to its
// standard error once the first collection window has painted. Nothing happens without the variable.
namespace shell {

void reportFirstPaintIfAsked();

} // namespace shell
