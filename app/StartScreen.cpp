#include "StartScreen.h"

#include "platform/ui/Label.h"

void StartScreen::viewDidLoad()
{
    ui::View& root = view();
    root.setBackgroundColor(ui::Color::hex("#2E8BEA"));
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
}
