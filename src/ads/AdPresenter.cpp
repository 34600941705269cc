#include "ads/AdPresenter.h"

#include <utility>

#include "runtime/World.h"

namespace st {

void AdPresenter::Awake() {
    if (NetworkA) NetworkA->SetDisplay(this);
    if (NetworkB) NetworkB->SetDisplay(this);
}

void AdPresenter::Present(AdPresentation ad) {
    _queue.push_back(std::move(ad));
    if (_queue.size() == 1) {
        _timeScaleBefore = world().timeScale;
        world().timeScale = 0.0f;
        BeginFront();
    }
}

void AdPresenter::BeginFront() { _remaining = _queue.front().seconds; }

void AdPresenter::EndFront(bool watchedToEnd) {
    AdPresentation ended = std::move(_queue.front());
    _queue.pop_front();
    if (_queue.empty())
        world().timeScale = _timeScaleBefore;
    else
        BeginFront();
    if (ended.finished) ended.finished(watchedToEnd);
}

void AdPresenter::Update() {
    if (_queue.empty()) return;
    _remaining -= world().UnscaledDeltaTime();
    if (_remaining <= 0) EndFront(true);
}

void AdPresenter::Close() {
    if (!_queue.empty()) EndFront(false);
}

void AdPresenter::Click() {
    if (!_queue.empty() && _queue.front().clicked) _queue.front().clicked();
}

void AdPresenter::OnDestroy() {
    while (!_queue.empty()) EndFront(false);
}

const std::string& AdPresenter::AdUnitId() const {
    static const std::string kNone;
    return Showing() ? _queue.front().adUnitId : kNone;
}

}  // namespace st
