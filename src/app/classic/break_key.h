// The break key: asks whether to abort, and ends the run or lets the work go on.
#pragma once

namespace zarvel::app {

/// Arms the break key's handler, which asks "Abort ZARVEL? "; a yes (or the end of a redirected
/// input) requests the abort, which every loop of the run sees as the order to end with code 6;
/// anything else re-arms the handler and returns to the interrupted work. False when the
/// platform refuses.
bool armBreakHandler();

}  // namespace zarvel::app
