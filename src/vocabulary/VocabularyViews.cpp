/*
 * Builds the widgets and carries out the small navigation steps that the word-game screens have in
 * common. The title bar is assembled from the plain label, and the bar button starts as the
 * rounded button and is then altered, so a change to either base shows in what is built on it.
 * Widgets come back without a parent: the caller adds them to its view and attaches their actions.
 */
#include "vocabulary/VocabularyViews.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

std::string VocabularyViews::layoutName(const std::string& base, const std::string& tabletSuffix,
                                        const std::string& tallSuffix)
{
    return ui::LayoutRegistry::variant(base, tabletSuffix, tallSuffix, "");
}

std::shared_ptr<ui::Label> VocabularyViews::label(ui::Rect frame, std::string name, double fontSize, ui::Color color,
                                                  ui::TextAlignment alignment)
{
    auto label = std::make_shared<ui::Label>(frame, "");
    label->setName(std::move(name));
    label->setFont(ui::Font::system(fontSize));
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

std::shared_ptr<ui::Button> VocabularyViews::button(ui::Rect frame, std::string name, std::string title,
                                                    ui::Color background, double fontSize)
{
    auto button = std::make_shared<ui::Button>(frame);
    button->setName(std::move(name));
    button->setTitle(std::move(title));
    button->setTitleColor(ui::Color::whiteColor());
    button->setBackgroundColor(background);
    button->titleLabel().setFont(ui::Font::system(fontSize));
    // Half the height rounds the ends fully: a button 40 high gets a radius of 20.
    button->layer().cornerRadius = frame.size.height / 2;
    return button;
}

std::shared_ptr<ui::View> VocabularyViews::titleBar(double width, const std::string& title)
{
    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, width, barHeight()});
    bar->setName("titleBar");
    bar->setBackgroundColor(ui::Color::rgb(60, 108, 155));
    // The label takes the middle half of the bar. At a width of 320 it spans 80 to 240, which
    // leaves 80 on each side for bar buttons.
    auto text = label({width / 4, 0, width / 2, barHeight()}, "myTitle", size(26, 18), ui::Color::whiteColor());
    text->setBackgroundColor(ui::Color::clear());
    text->setText(title);
    bar->addSubview(text);
    return bar;
}

std::shared_ptr<ui::Button> VocabularyViews::barButton(ui::Rect frame, std::string name, std::string title)
{
    auto item = button(frame, std::move(name), std::move(title), ui::Color::clear(), size(22, 16));
    // Takes back the rounding that button() has just applied.
    item->layer().cornerRadius = 0;
    item->setTitleColor(ui::Color::rgb(160, 180, 200), ui::Disabled);
    return item;
}

void VocabularyViews::alert(const std::string& message, std::optional<std::string> cancel,
                            std::vector<std::string> others, int tag, std::weak_ptr<ui::AlertViewDelegate> delegate)
{
    auto alert = ui::AlertView::make("提示", message, std::move(cancel), std::move(others));
    alert->setTag(tag);
    alert->setDelegate(std::move(delegate));
    alert->show();
}

void VocabularyViews::push(ui::ViewController& from, std::shared_ptr<ui::ViewController> screen)
{
    // Without a navigation controller nothing is shown and this reference to `screen` is dropped.
    if (auto* navigation = from.navigationController()) navigation->pushViewController(std::move(screen), true);
}

void VocabularyViews::pop(ui::ViewController& screen)
{
    if (auto* navigation = screen.navigationController()) navigation->popViewController(true);
}
