#pragma once
// Wood dust where sticks hit hard: a few grains thrown up from each hard contact that physics
// reports, falling back to the floor and shrinking away. The grains are a fixed pool of small cubes
// made when the component starts; a burst larger than the pool takes the oldest. Only while the
// player has effects on; grains never touch physics.
#include <cstdint>
#include <vector>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "runtime/MeshRenderer.h"

namespace st {

class WoodDust : public ComponentT<WoodDust> {
public:
    static constexpr int kPoolSize = 48;
    static constexpr float kMinSpeed = 2.5f;  // units per second: a knock worth seeing
    static constexpr int kMaxGrainsPerHit = 6;

    // Set in the scene.
    Material material{"WoodDust", {0.93f, 0.82f, 0.62f, 1}, "", WrapMode::Repeat};
    /// Grains come to rest on its height; none lets them fall away.
    Ref<GameObject> Floor;

    /// Throws the grains of one hit (physics calls this through its reports; tests call it directly).
    void Burst(Vec3 at, float speed);
    int Flying() const;

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Grain {
        Ref<GameObject> object;
        Vec3 velocity;
        float age = 0, life = 0, size = 0;
        bool live = false;
    };
    Grain& NextGrain();
    float Draw();  // uniform in [0, 1), from the dust's own generator: the game's draws stay as they were
    void Hide(Grain& g);

    std::vector<Grain> grains_;
    std::uint32_t seed_ = 0x2545f491u;
};

}  // namespace st
