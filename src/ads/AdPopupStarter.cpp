/*
 * Starts the document fetch as soon as a set popup allows.
 */
#include "ads/AdPopupStarter.h"

namespace st {

void AdPopupStarter::Start() {
    if (popup) popup->StartRoutine(popup->getAdJson());
}

}  // namespace st
