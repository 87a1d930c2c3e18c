#pragma once

#include "cardscan/screens/scanQRDelegate.h"
#include "listening/MHPopMenu.h"
#include "platform/ui/AlertView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class LinkDownload;
namespace ui {
class ViewController;
}

// The menu of the listening materials screen: "添加资料" returns to (or opens) the shelf, "整理" opens the
// list editor, "扫一扫" the QR scanner. A scanned link is confirmed once the screen is back in view and is
// downloaded with a box over the screen; `onDownloaded` runs when the new material is in.
class ListenMenu : public MHPopMenuDelegate,
                   public scanQRDelegate,
                   public ui::AlertViewDelegate,
                   public std::enable_shared_from_this<ListenMenu> {
public:
    static constexpr int kConfirmAlertTag = 2;

    ListenMenu(ui::ViewController& screen, std::function<void()> onDownloaded);

    // Opens the menu over the screen.
    void open();
    // Asks to download the link scanned while the screen was away, if there is one.
    void confirmScannedLink();
    // Forgets the scanned link and stops its download (the screen leaves the display).
    void cancel();

    const std::optional<std::string>& downloadUrl() const { return downloadUrl_; }
    LinkDownload& linkDownload() { return *linkDownload_; }

    void popMenuDidClickMenu1(MHPopMenu& menu) override;
    void popMenuDidClickMenu2(MHPopMenu& menu) override;
    void popMenuDidClickMenu3(MHPopMenu& menu) override;
    void comeFromScanWithInfo(const std::string& info) override { downloadUrl_ = info; }
    void alertClickedButton(ui::AlertView& alert, int index) override;

private:
    ui::ViewController& screen_;
    std::optional<std::string> downloadUrl_;
    std::shared_ptr<LinkDownload> linkDownload_;
};
