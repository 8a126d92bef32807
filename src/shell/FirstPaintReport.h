#pragma once
// For start-up measurements: with MAVU_REPORT_FIRST_PAINT set, the program writes the line
// "mavu-first-paint <seconds since the epoch> cpu <seconds of processor time so far>" to its
// standard error once a collection window has painted with the apps' own icons: the first paint
// of a collection window during which no shown grid item still waits for its icon (an empty
// grid has none to wait for). Nothing happens without the variable.
namespace shell {

void reportFirstPaintIfAsked();

} // namespace shell
