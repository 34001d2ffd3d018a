#include "app/classic/break_key.h"

#include "app/classic/interactive.h"
#include "system/console.h"

namespace zarvel::app {
namespace {

// Asks whether to abort, when the break key is noticed.
void onBreak() {
  system::setBreakHandler(system::BreakAction::Ignore);
  system::writeText("\rAbort ZARVEL? ");
  // The end of a redirected input answers yes: nobody is left to answer, and a no would leave
  // a run that only a kill can end.
  int key = askKeyOrEnd();
  if (key == 'y' || key == 'Y' || key == system::kKeyEnd) {
    // The break key stays ignored while the run winds down.
    system::requestAbort();
    return;
  }
  system::writeText("\n\r");
  armBreakHandler();
}

}  // namespace

bool armBreakHandler() {
  return system::setBreakHandler(system::BreakAction::Handler, onBreak);
}

}  // namespace zarvel::app
