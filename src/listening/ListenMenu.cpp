/*
 * Turns the three menu choices into navigation and carries a scanned link from the scanner to its
 * download. The scanner's answer only stores the link; confirmScannedLink asks about it later, and
 * the alert's confirm button starts the download. The screen is held by reference, so it must
 * outlive any call made here.
 */
#include "listening/ListenMenu.h"

#include "cardscan/screens/ScanQRViewController.h"
#include "core/ScreenHelpers.h"
#include "core/ScreenMakers.h"
#include "listening/LinkDownload.h"
#include "listening/ListenEditViewController.h"
#include "platform/ui/NavigationController.h"

ListenMenu::ListenMenu(ui::ViewController& screen, std::function<void()> onDownloaded)
    : screen_(screen), linkDownload_(std::make_shared<LinkDownload>())
{
    linkDownload_->onDone = std::move(onDownloaded);
}

void ListenMenu::open()
{
    auto menu = std::make_shared<MHPopMenu>("添加资料", "整理", "扫一扫");
    menu->setDelegate(weak_from_this());
    screen_.view().addSubview(menu);
}

void ListenMenu::popMenuDidClickMenu1(MHPopMenu&)
{
    auto* navigation = screen_.navigationController();
    if (!navigation) return;
    for (const auto& screen : navigation->viewControllers()) {
        // Tests for a prefix, so a layout name with a suffix such as "_ipad" matches too.
        if (screen->layoutName().rfind("MainBookListViewController", 0) == 0) {
            navigation->popToViewController(screen.get(), true);
            return;
        }
    }
    if (auto shelf = ScreenMakers::listeningShelf()) navigation->pushViewController(shelf, true);
}

void ListenMenu::popMenuDidClickMenu2(MHPopMenu&)
{
    if (auto* navigation = screen_.navigationController())
        navigation->pushViewController(std::make_shared<ListenEditViewController>(), true);
}

void ListenMenu::popMenuDidClickMenu3(MHPopMenu&)
{
    auto scanner = std::make_shared<ScanQRViewController>();
    // The scanner gets a weak pointer and so does not keep the menu alive.
    scanner->setDelegate(std::weak_ptr<scanQRDelegate>(shared_from_this()));
    screen_.presentViewController(scanner, true);
}

void ListenMenu::confirmScannedLink()
{
    if (!downloadUrl_ || downloadUrl_->empty()) return;
    ScreenHelpers::showAlert("扫描成功", *downloadUrl_, "取消", {"确认下载"}, kConfirmAlertTag, shared_from_this());
}

void ListenMenu::cancel()
{
    downloadUrl_.reset();
    linkDownload_->cancel();
}

void ListenMenu::alertClickedButton(ui::AlertView& alert, int index)
{
    // Index 1 is the confirm button. The link is checked again because cancel() may have cleared
    // it while the alert was open.
    if (alert.tag() != kConfirmAlertTag || index != 1 || !downloadUrl_) return;
    linkDownload_->start(*downloadUrl_, screen_.view());
}
