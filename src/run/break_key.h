// The break key: asks whether to abort, and ends the program or lets the work go on.
#pragma once

namespace zarvel::run {

/// Run when the break key is noticed: asks "Abort ZARVEL? "; a yes ends the program with code
/// 6, anything else re-arms the handler and returns to the interrupted work.
void onBreak();

/// Arms onBreak as the break key's handler; false when the platform refuses.
bool armBreakHandler();

}  // namespace zarvel::run
