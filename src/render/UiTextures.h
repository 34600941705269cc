#pragma once
// The UI's picture store lives in ui, so that the modules below the renderer (ads, camera)
// can fill it; the renderer reads it from there.
#include "ui/UiTextures.h"
