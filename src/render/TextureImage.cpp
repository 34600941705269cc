#include "render/TextureImage.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "runtime/Threads.h"

namespace st {

void ForEachRow(int height, const std::function<void(int y)>& row) {
    // A few threads make start-up quick without taking every core from the rest of the process.
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int y = next++; y < height; y = next++) row(y);
    };
    std::vector<std::thread> pool;
    for (int i = 1; ST_THREADS && i < threads; ++i) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();
}

}  // namespace st
