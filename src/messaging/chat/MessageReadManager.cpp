/*
 * Remembers the last pictures shown and the current voice message. For voices it keeps only the
 * state: `prepareMessageAudioModel` answers whether the caller should start playback, and the
 * completion gets the former and the new model so that both rows can be redrawn.
 */
#include "messaging/chat/MessageReadManager.h"

#include "platform/services/ImClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowserViewController.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"

namespace {

// The application's root container: the app delegate's, else the key window's root.
ui::ViewController* rootContainer()
{
    if (auto* delegate = AppDelegate::sharedAppDelegate(); delegate && delegate->viewController())
        return delegate->viewController().get();
    auto* window = ui::Application::shared().keyWindow();
    return window ? window->rootViewController() : nullptr;
}

} // namespace

MessageReadManager& MessageReadManager::defaultManager()
{
    static MessageReadManager manager;
    return manager;
}

void MessageReadManager::showBrowserWithImages(const std::vector<std::string>& images)
{
    if (!images.empty()) photos_ = images;
    auto* root = rootContainer();
    if (!root) return;
    // Climbs to the topmost presented controller, so the browser opens over whatever is already
    // showing.
    ui::ViewController* presenter = root;
    while (presenter->presentedViewController()) presenter = presenter->presentedViewController();
    presenter->presentViewController(std::make_shared<ui::PhotoBrowserViewController>(photos_), false);
}

bool MessageReadManager::prepareMessageAudioModel(const std::shared_ptr<MessageModel>& model, const UpdateCompletion& completion)
{
    if (!model || model->type != 5) return false;
    // Taken before the member is overwritten, as the completion needs the former model.
    auto before = audioMessageModel_;
    audioMessageModel_ = model;
    // A second tap on the playing voice stops the audio here and reports no new model.
    if (model->isPlaying) {
        model->isPlaying = false;
        audioMessageModel_ = nullptr;
        svc::ImClient::shared().stopPlayingAudio();
        if (completion) completion(before, nullptr);
        return false;
    }
    model->isPlaying = true;
    // Going from voice A to B clears A's flag and reports A and B. The comparison keeps a model
    // that is both from losing the flag just set.
    if (before && before != model) before->isPlaying = false;
    if (!model->isPlayed) markPlayed(*model);
    if (completion) completion(before, model);
    return true;
}

void MessageReadManager::markPlayed(MessageModel& model)
{
    model.isPlayed = true;
    if (!model.message.ext.is_object()) return;
    const auto played = model.message.ext.find("isPlayed");
    // An ext that already says played is not stored again.
    if (played != model.message.ext.end() && played->is_boolean() && played->get<bool>()) return;
    model.message.ext["isPlayed"] = true;
    svc::ImClient::shared().updateMessageExt(model.message);
}

// Clears the state without stopping the audio, which is left to the caller.
std::shared_ptr<MessageModel> MessageReadManager::stopMessageAudioModel()
{
    if (!audioMessageModel_ || audioMessageModel_->type != 5) return nullptr;
    auto model = audioMessageModel_;
    const bool wasPlaying = model->isPlaying;
    model->isPlaying = false;
    audioMessageModel_ = nullptr;
    return wasPlaying ? model : nullptr;
}
