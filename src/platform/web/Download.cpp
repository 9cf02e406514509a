/*
 * Gives game code a handle on a transfer that WebService carries out. Starting one gets a shared
 * DownloadState from the current engine's service, and the readers look into it only once `done`
 * is set, answering with empty or zero values until then. Awaiting the handle polls the same flag.
 */
#include "platform/web/Download.hpp"

#include "platform/core/Engine.hpp"
#include "platform/web/WebService.hpp"

namespace platform {

namespace {
// The text readers return references, so their empty answer must be an object that outlives the
// call.
const std::string kEmpty;
}

Download Download::Text(const std::string& address) {
    WebService& web = WebService::Of(Engine::Current());
    return Download(web.Start(address, DownloadKind::Text, web.textLimits));
}

Download Download::Image(const std::string& address) {
    WebService& web = WebService::Of(Engine::Current());
    return Download(web.Start(address, DownloadKind::Image, web.imageLimits));
}

Download Download::Start(const std::string& address, DownloadKind kind, const DownloadLimits& limits) {
    return Download(WebService::Of(Engine::Current()).Start(address, kind, limits));
}

Download& Download::operator=(Download&& other) noexcept {
    if (this != &other) {
        // Releasing first marks a transfer this handle still runs as abandoned; overwriting state_
        // alone would not.
        Release();
        state_ = std::move(other.state_);
    }
    return *this;
}

bool Download::IsDone() const { return state_ && state_->done; }
bool Download::Succeeded() const { return IsDone() && state_->ok; }
const std::string& Download::Error() const { return IsDone() ? state_->error : kEmpty; }
long Download::HttpStatus() const { return IsDone() ? state_->status : 0; }
const std::string& Download::Text() const { return Succeeded() ? state_->text : kEmpty; }

bool Download::LoadImageInto(Texture& texture) const {
    if (!Succeeded() || state_->kind != DownloadKind::Image || !state_->image.Filled()) return false;
    // This copies the pixels, so the texture stays valid after the download is released.
    texture = state_->image;
    return true;
}

void Download::Release() {
    if (!state_) return;
    std::shared_ptr<DownloadState> s = std::move(state_);
    state_.reset();
    if (s->done) return;  // finished and handed over: the worker holds nothing of it any more
    // The flag goes up before the wake-up, so it is already set when the service looks. A service
    // that is gone needs no waking.
    s->abandoned = true;
    if (auto web = s->service.lock()) web->Wake();
}

WaitUntilAwaiter Download::operator co_await() const {
    // The weak reference keeps the wait from holding the state alive. An empty handle counts as
    // expired, so awaiting it does not suspend.
    std::weak_ptr<DownloadState> watched = state_;
    // A download released while waited on lets the sequence go on (it reads as not done).
    return WaitUntil([watched] {
        auto s = watched.lock();
        return !s || s->done;
    });
}

}  // namespace platform
