#pragma once
// The moment a game-over popup tells of a best score beaten: a "NEW BEST" badge in place of the
// popup's title, popping in with a burst of bright pieces and a fanfare. The badge shows whatever
// the settings; its pop and burst need effects on, the fanfare effects and sound. Sits on a rect at
// the burst's centre, which holds the pieces.
#include <cstdint>
#include <vector>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "ui/UiElements.h"

namespace st {

class NewBestBadge : public ComponentT<NewBestBadge> {
public:
    static constexpr const char* kText = "NEW BEST";
    static constexpr int kPieces = 20;
    static constexpr float kBurstSeconds = 1.0f;
    static constexpr float kPopSeconds = 0.35f;

    // Set in the scene.
    Ref<GameObject> Badge;   // a pill with the words
    Ref<GameObject> Covers;  // what the badge stands in for (the title), hidden while it shows

    /// At each display of the popup: the badge and its moment when `newBest`, else the title.
    void Show(bool newBest);
    bool Bursting() const { return age_ < kBurstSeconds; }
    int PiecesShown() const;

    void Update() override;
    void OnDisable() override;

private:
    struct Piece {
        Ref<Image> image;
        Vec2 velocity;
    };
    void MakePieces();
    void Place();
    float Draw();

    std::vector<Piece> pieces_;
    float age_ = kBurstSeconds;
    Vec2 badgeSize_{};
    float textSize_ = 0;
    std::uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace st
