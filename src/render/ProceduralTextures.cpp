#include "render/ProceduralTextures.h"

#include <future>
#include <iterator>
#include <mutex>

#include "render/StickPatterns.h"
#include "render/WoodTexture.h"
#include "runtime/Threads.h"

namespace st {

namespace {
const TextureRecipe kRecipes[] = {
    // Varnished sticks shine a little; the table is matt, which also spares most pixels the work.
    {"wood", {0.22f, 48}, [] { return StickWood(512); }, true},
    {"table", {0.0f, 24}, [] { return TablePlanks(1024); }, true},
    // The shop's textures, made when a swatch or a stick first shows one: polished stone and the
    // weave's lacquer shine sharper than wood, the bark hardly; metal takes its own colour into
    // the highlight and mirrors the room.
    {"candy", {0.30f, 40}, [] { return CandyStripes(256); }},
    {"marble", {0.55f, 72}, [] { return Marble(256); }},
    {"carbon", {0.60f, 96}, [] { return CarbonWeave(256); }},
    {"birch", {0.08f, 16}, [] { return BirchBark(256); }},
    {"brushed", {1.0f, 20, 1}, [] { return BrushedMetal(256); }},
};
constexpr std::size_t kCount = std::size(kRecipes);

struct Prefetched {
    std::mutex mutex;
    std::future<TextureImage> image;  // ends at exit, waiting for its thread if it still runs
    bool started = false;             // once per process: after the first take, images are made on request
};

Prefetched& Slot(std::size_t i) {
    static Prefetched slots[kCount];
    return slots[i];
}
}  // namespace

std::span<const TextureRecipe> ProceduralTextures() { return kRecipes; }

std::optional<TextureImage> TakeProceduralImage(std::string_view name) {
    for (std::size_t i = 0; i < kCount; ++i) {
        if (kRecipes[i].name != name) continue;
        std::future<TextureImage> pending;
        {
            Prefetched& slot = Slot(i);
            const std::lock_guard lock(slot.mutex);
            slot.started = true;
            pending = std::move(slot.image);
        }
        return pending.valid() ? pending.get() : kRecipes[i].make();
    }
    return std::nullopt;
}

void StartProceduralPrefetch() {
    for (std::size_t i = 0; i < kCount; ++i) {
        if (!kRecipes[i].prefetch) continue;
        Prefetched& slot = Slot(i);
        const std::lock_guard lock(slot.mutex);
        if (slot.started) continue;
        slot.started = true;
        // Without threads the image is made when it is taken or FinishProceduralPrefetch() asks.
        slot.image = std::async(ST_THREADS ? std::launch::async : std::launch::deferred, kRecipes[i].make);
    }
}

void FinishProceduralPrefetch() {
    for (std::size_t i = 0; i < kCount; ++i) {
        Prefetched& slot = Slot(i);
        const std::lock_guard lock(slot.mutex);
        if (slot.image.valid()) slot.image.wait();  // a deferred one runs here
    }
}

}  // namespace st
