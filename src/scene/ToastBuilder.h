#pragma once
// The notice line near the top of the screen, over the pages and hidden until a control has
// something to say ("Canvas/Toast").
namespace st {

class World;
class GameObject;
class Toast;

Toast& BuildToast(World& world, GameObject& canvas);

}  // namespace st
