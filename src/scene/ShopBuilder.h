#pragma once
// The shop's page: a grid of stick textures to unlock and choose, the balance, and the free-gems
// and rate-us controls. Built hidden; the home page and the game-over popup show it.
namespace st {

class World;
class GameObject;
class Component;
class ShopPage;

/// `ads` is the component offering the ad service.
ShopPage& BuildShopPage(World& world, GameObject& canvas, Component* ads);

}  // namespace st
