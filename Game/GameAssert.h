#pragma once

// The game module's internal check. A failed check shows "Assert failed in
// sourcefile: .\Game\Game on line 20" with the caption "Internal Error" and
// the program carries on: every check of the module reports the same place,
// as the game always did.
void GameAssert(bool condition);
