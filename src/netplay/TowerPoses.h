#pragma once
// The classic tower's standing sticks as an online game names them: in the order of the tower's
// list with the gone ones skipped, each pose in the tower's own frame as seven numbers (x, y, z,
// then the rotation qx, qy, qz, qw), so two screens whose towers stand in different places agree.
#include <vector>

namespace st {

class GamePage;

namespace tower_poses {

/// The tower's list indices of the sticks standing now, in list order; empty before a game.
std::vector<int> Standing(const GamePage& page);
/// The poses of `sticks` (list indices), seven numbers each; a stick gone reads as the origin.
std::vector<float> Read(const GamePage& page, const std::vector<int>& sticks);
/// Moves each of `sticks` the fraction `t` of the way from where it is to its pose in `poses`
/// (t = 1: onto it exactly) and stills it, so the physics goes on from there.
void EaseTowards(GamePage& page, const std::vector<int>& sticks, const std::vector<float>& poses, float t);
/// Puts `sticks` back into the physics in this order, still and with no contact remembered, so
/// that two screens whose sticks stand in the same poses go on alike.
void Reseat(GamePage& page, const std::vector<int>& sticks);
/// Whether every one of `sticks` is asleep or all but still.
bool AtRest(const GamePage& page, const std::vector<int>& sticks);
/// The largest distance, over the sticks and the eight corners of each, between the same corner
/// in `a` and in `b`, in the tower's units; infinite when the two do not list as many sticks.
/// `worst`, when given, is set to the stick where it is (its place in the lists), or -1.
float LargestDifference(const std::vector<float>& a, const std::vector<float>& b, int* worst = nullptr);

}  // namespace tower_poses
}  // namespace st
