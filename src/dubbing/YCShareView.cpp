/*
 * Builds a two-button panel and turns a tap on either button into a routed event carrying the
 * current work. The work has to be set before a tap, otherwise the event carries an empty model.
 */
#include "dubbing/YCShareView.h"

#include "dubbing/YCRouterEvents.h"

YCShareView::YCShareView() : ui::View({0, 0, kWidth, kHeight})
{
    setName("shareView");
    setBackgroundColor(ui::Color::clear());
    auto panel = std::make_shared<ui::View>(ui::Rect{0, 0, kWidth, kHeight});
    panel->setBackgroundColor(ui::Color::rgb(55, 55, 55).withAlpha(0.92));
    addSubview(panel);
    const char* titles[] = {"本校分享", "微信分享"};
    for (int i = 0; i < 2; ++i) {
        // Rows are 39 high at a step of 40: the buttons span 4 to 43 and 44 to 83, leaving 4
        // points free at both ends of the 87.
        auto button = std::make_shared<ui::Button>(ui::Rect{0, 4 + i * 40.0, kWidth, 39});
        button->setTitle(titles[i]);
        button->setTitleColor(ui::Color::whiteColor());
        button->titleLabel().setFont(ui::Font::system(15));
        button->addTarget([this](ui::Control& sender) { shareAction(static_cast<ui::Button&>(sender)); },
                          ui::TouchUpInside);
        addSubview(button);
    }
}

void YCShareView::shareAction(ui::Button& button)
{
    const std::string title = button.title(ui::Normal);
    // The titles double as identifiers, so a text changed in the constructor must change here too;
    // an unmatched title raises nothing.
    if (title == "本校分享")
        routerEvent(kRouterEventConfirmShareEventNameSchool, {{"voiceModel", voiceModel_}});
    else if (title == "微信分享")
        routerEvent(kRouterEventConfirmShareEventNameWeixin, {{"voiceModel", voiceModel_}});
}
