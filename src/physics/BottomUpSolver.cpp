/*
 * Sorts an island's contact manifolds by their lowest contact point, then hands them to Bullet's
 * own solver with everything else unchanged.
 */
#include "physics/BottomUpSolver.h"

#include <algorithm>

namespace st {

btScalar BottomUpSolver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                    int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                    const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                    btDispatcher* dispatcher) {
    byHeight_.clear();
    for (int i = 0; i < numManifolds; ++i) {
        const btPersistentManifold& m = *manifolds[i];
        // A manifold without contacts keeps this value and so sorts last.
        btScalar lowest = BT_LARGE_FLOAT;
        for (int k = 0; k < m.getNumContacts(); ++k)
            lowest = std::min(lowest, m.getContactPoint(k).getPositionWorldOnB().y());
        byHeight_.emplace_back(lowest, manifolds[i]);
    }
    // The island's own array: Bullet builds it anew for every step.
    std::stable_sort(byHeight_.begin(), byHeight_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Written back in place, since the base solver reads this array: manifolds with lowest points
    // at 1.2, 0.4 and 0.9 go on as 0.4, 0.9, 1.2.
    for (int i = 0; i < numManifolds; ++i) manifolds[i] = byHeight_[static_cast<std::size_t>(i)].second;
    return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints,
                                                           numConstraints, info, debugDrawer, dispatcher);
}

}  // namespace st
