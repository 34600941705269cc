#pragma once
// The screen fade, a dark tint over everything that starts clear, and the home page's control
// that fades out and loads the scene anew. Built after the pages: it finds the home page by path.
namespace st {

class World;

void BuildFade(World& world);

}  // namespace st
