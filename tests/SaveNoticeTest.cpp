// The line that tells the player progress is not being saved, on the home page and the game-over
// popup of the real scene: shown while the store cannot save, gone once it can.
#include <gtest/gtest.h>

#include "MainSceneRuntime.h"
#include "menus/SaveNotice.h"
#include "runtime/GameObject.h"
#include "support/MemoryPreferenceStore.h"

namespace st::test {
namespace {

TEST(SaveNoticeTest, ShownOnHomeAndGameOverOnlyWhileTheStoreCannotSave) {
    auto owned = std::make_unique<MemoryPreferenceStore>();
    MemoryPreferenceStore& store = *owned;
    Runtime runtime(std::move(owned));
    LoadMainScene(runtime);
    const char* notices[] = {"Canvas/HomePage/SaveNotice/SaveNoticeText",
                             "Canvas/GameOverPopup/SaveNotice/SaveNoticeText"};
    auto shown = [&](const char* path) {
        GameObject* line = runtime.world().Find(path);
        EXPECT_NE(line, nullptr) << path;
        return line && line->ActiveSelf();
    };
    // The popup's notice runs only while the popup is shown, as a player would see it.
    GameObject* popup = runtime.world().Find("Canvas/GameOverPopup");
    ASSERT_NE(popup, nullptr);
    popup->SetActive(true);
    for (const bool saving : {true, false, true}) {
        store.SetSaving(saving);
        runtime.Frame(1.0f / 60);
        for (const char* path : notices) EXPECT_EQ(shown(path), !saving) << path << " while saving=" << saving;
    }
}

}  // namespace
}  // namespace st::test
