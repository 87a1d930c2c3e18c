/*
 * Offers two share targets in an action sheet and opens the chosen one as a link, passing each
 * value through urlEncode so it cannot break the query.
 */
#include "shell/ShareSheet.h"

#include "core/request/RequestManager.h"
#include "platform/foundation/Configuration.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"

void ShareSheet::present(const std::string& appKey, const std::string& text, const std::string& picture)
{
    auto sheet = ui::ActionSheet::make("分享", "取消", std::nullopt, {kWeiboTitle, kMailTitle});
    // The sheet stores this callback, so it captures itself as a raw pointer; a shared one would
    // be a cycle. The strings are copied because the click comes after present has returned.
    sheet->onClick = [sheet = sheet.get(), appKey, text, picture](int index) {
        // Matching by title makes cancel fall through.
        const std::string title = sheet->buttonTitle(index);
        if (title == kWeiboTitle)
            ui::Application::shared().openURL(weiboLink(appKey, text, picture));
        else if (title == kMailTitle)
            ui::Application::shared().openURL(mailLink(text));
    };
    sheet->show();
}

std::string ShareSheet::weiboLink(const std::string& appKey, const std::string& text, const std::string& picture)
{
    return fnd::Configuration::shared()->string("share.weiboPage") + "?appkey=" + RequestManager::urlEncode(appKey) +
           "&title=" + RequestManager::urlEncode(text) + "&pic=" + RequestManager::urlEncode(picture);
}

std::string ShareSheet::mailLink(const std::string& text) { return "mailto:?body=" + RequestManager::urlEncode(text); }
