/*
 * Makes the object that carries OnlinePlay, gives it the classic and home pages where they exist,
 * sets its server and files it in GamePages; the screens are added by its caller.
 */
#include "scene/OnlinePlayBuilder.h"

#include "classic/GamePage.h"
#include "menus/HomePage.h"
#include "netplay/OnlinePlay.h"
#include "runtime/World.h"
#include "scene/GamePages.h"
#include "scene/PagesBuilder.h"

namespace st {

OnlinePlay& BuildOnlinePlay(World& world, const PageRefs& pages, const std::string& server) {
    GameObject& object = world.CreateObject("OnlinePlay");
    auto& online = object.AddComponent<OnlinePlay>();
    if (pages.game) online.Game = *pages.game;
    if (pages.home) online.HomePage = pages.home->gameObject();
    online.SetServer(server);
    GamePages::Fill(world).online = online;
    return online;
}

}  // namespace st
