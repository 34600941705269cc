#pragma once
// Bullet's sequential impulse solver taking contacts from the lowest up: in a stack, each pass
// then carries the weight of what lies above down to the table, so a tower holds still with
// half the iterations. Same rows, same arithmetic; only the order changes, by height, ties
// kept as Bullet gave them, so runs stay reproducible.
#include <btBulletDynamicsCommon.h>

#include <utility>
#include <vector>

namespace st {

class BottomUpSolver final : public btSequentialImpulseConstraintSolver {
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override;

private:
    std::vector<std::pair<btScalar, btPersistentManifold*>> byHeight_;  // kept to reuse its memory
};

}  // namespace st
