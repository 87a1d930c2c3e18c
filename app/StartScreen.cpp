/*
 * Lays out a name, a greeting and one button around the vertical middle of the view, then hands
 * over to the book shelf. A touch on the button runs openShelf, which fills the shared account
 * record before it pushes the shelf. The navigation bar is hidden whenever this screen appears and
 * shown again just before the push.
 */
#include "StartScreen.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "platform/foundation/Configuration.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "shell/MainBookListViewController.h"

void StartScreen::viewDidLoad()
{
    ui::View& root = view();
    root.setBackgroundColor(ui::Color::hex("#2E8BEA"));
    // Everything is placed from midY: with midY at 300 the title spans 240 to 290, the greeting
    // 304 to 334 and the button 360 to 404.
    const double w = root.bounds().width(), midY = root.bounds().midY();

    auto title = ui::make<ui::Label>(ui::Rect{0, midY - 60, w, 50}, "Parlora");
    title->setFont(ui::Font::boldSystem(40));
    title->setTextColor(ui::Color::whiteColor());
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setName("title");
    root.addSubview(title);

    auto greeting = ui::make<ui::Label>(ui::Rect{0, midY + 4, w, 30}, "英语口语跟读练习");
    greeting->setFont(ui::Font::system(20));
    greeting->setTextColor(ui::Color::whiteColor());
    greeting->setTextAlignment(ui::TextAlignment::Center);
    greeting->setName("greeting");
    root.addSubview(greeting);

    auto books = ui::make<ui::Button>(ui::Rect{w / 2 - 60, midY + 60, 120, 44});
    books->setTitle("课本");
    books->setTitleColor(ui::Color::whiteColor());
    books->titleLabel().setFont(ui::Font::boldSystem(20));
    books->setName("books");
    books->addTarget([this](ui::Control&) { openShelf(); }, ui::TouchUpInside);
    root.addSubview(books);
}

void StartScreen::viewWillAppear(bool)
{
    // Runs at each appearance, so the bar that openShelf showed is hidden again on the way back.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
}

void StartScreen::openShelf()
{
    const auto config = fnd::Configuration::shared();
    auto data = DataSource::sharedDataSource();
    // A reference, so the assignments below change the shared record itself.
    AppInfo& guest = *data->appInfo();
    guest.userName = "apple";
    guest.realName = "apple";
    guest.userId = 0;
    guest.passWord = config->string("accounts.guestPassword");
    guest.domainId = "parlora";
    guest.domainName = "Parlora";
    guest.schoolUrl = config->string("servers.school");
    data->reLoginSetYES();
    if (auto* navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
        navigation->pushViewController(std::make_shared<MainBookListViewController>(), true);
    }
}
