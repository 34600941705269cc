#pragma once
// The "Leave this game?" question, laid over a game page and hidden until its HOME asks it.
namespace st {

class World;
class GameObject;
class Component;
class LeaveGameQuestion;

/// Made last on `page`, so that it lies over the page's controls; `game` offers the game page.
/// The caller wires its onLeave and has HOME call Ask().
LeaveGameQuestion& MakeLeaveQuestion(World& world, GameObject& page, Component& game);

}  // namespace st
