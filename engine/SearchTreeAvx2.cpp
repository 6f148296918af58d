// Compiled with -mavx2 -mpopcnt -mbmi -mbmi2 (engine/CMakeLists.txt); called
// only on processors that have them.
#include "engine/SearchTree.h"

namespace SearchKernel {

Outcome RunAvx2(const Request& request)
{
    return Avx2::CSearchTree(request).Run(request);
}

} // namespace SearchKernel
