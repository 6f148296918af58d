/*
 * Runs the portable build of the search, using a fresh tree per request.
 */
#include "engine/SearchTree.h"

namespace SearchKernel {

Outcome RunBaseline(const Request& request)
{
    return Baseline::CSearchTree(request).Run(request);
}

} // namespace SearchKernel
