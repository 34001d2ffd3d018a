/*
 * Asks on a break whether to abort. Breaks are ignored while the question stands, so the path that
 * returns has to arm the handler again.
 */
#include "run/break_key.h"

#include "console/console.h"
#include "run/exit.h"
#include "run/interactive.h"

namespace zarvel::run {

bool armBreakHandler() { return console::setBreakHandler(console::BreakAction::Handler, onBreak); }

void onBreak() {
  console::setBreakHandler(console::BreakAction::Ignore);
  console::writeText("\rAbort ZARVEL? ");
  int key = askKey();
  if (key == 'y' || key == 'Y') fatalExit(kExitAborted);
  console::writeText("\n\r");
  armBreakHandler();
}

}  // namespace zarvel::run
