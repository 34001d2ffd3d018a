#include "app/break_key.h"

#include "app/interactive.h"
#include "system/console.h"

namespace zarvel::app {

bool armBreakHandler() {
  return system::setBreakHandler(system::BreakAction::Handler, onBreak);
}

void onBreak() {
  system::setBreakHandler(system::BreakAction::Ignore);
  system::writeText("\rAbort ZARVEL? ");
  int key = askKey();
  if (key == 'y' || key == 'Y') {
    // The break key stays ignored while the run winds down.
    system::muteConsole();
    return;
  }
  system::writeText("\n\r");
  armBreakHandler();
}

}  // namespace zarvel::app
