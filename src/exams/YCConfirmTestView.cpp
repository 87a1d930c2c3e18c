#include "exams/YCConfirmTestView.h"

namespace {
constexpr double kRowHeight = 24;
constexpr double kContentWidth = 260;
constexpr double kButtonHeight = 40;
} // namespace

YCConfirmTestView::YCConfirmTestView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<YCConfirmTestView> YCConfirmTestView::make(ui::Rect frame)
{
    auto view = std::make_shared<YCConfirmTestView>(frame);
    view->build();
    return view;
}

void YCConfirmTestView::build()
{
    setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.4));
    content_ = std::make_shared<ui::View>();
    content_->setBackgroundColor(ui::Color::whiteColor());
    content_->layer().cornerRadius = 3;
    content_->setClipsToBounds(true);
    paperListLabel_ = std::make_shared<ui::Label>();
    paperListLabel_->setName("paperListLabel");
    done_ = std::make_shared<ui::Button>();
    done_->setTitle("确定");
    done_->setName("confirmDone");
    done_->setTitleColor(ui::Color::hex("#006cc9"));
    cancel_ = std::make_shared<ui::Button>();
    cancel_->setTitle("取消");
    cancel_->setName("confirmCancel");
    cancel_->setTitleColor(ui::Color::hex("#666666"));
    done_->addTarget([this](ui::Control&) {
        ui::UserInfo info;
        if (index) info["index"] = *index;
        routerEvent(kDoneEvent, info);
    }, ui::TouchUpInside);
    cancel_->addTarget([this](ui::Control&) { routerEvent(kCancelEvent, {}); }, ui::TouchUpInside);
    content_->addSubview(paperListLabel_);
    content_->addSubview(done_);
    content_->addSubview(cancel_);
    addSubview(content_);
}

void YCConfirmTestView::setContentWithDataArray(const std::optional<std::vector<std::string>>& lines, const std::string&)
{
    if (lines) {
        dataArray_ = *lines;
        for (auto& row : rows_) row->removeFromSuperview();
        rows_.clear();
        for (const auto& text : dataArray_) {
            auto row = std::make_shared<ui::Label>();
            row->setText(text);
            row->setTextAlignment(ui::TextAlignment::Center);
            row->setTextColor(ui::Color::hex("#333333"));
            content_->addSubview(row);
            rows_.push_back(row);
        }
    }
    paperListLabel_->setText("");
    setNeedsLayout();
}

void YCConfirmTestView::layoutSubviews()
{
    const ui::Size size = bounds().size;
    const double height = 20 + kRowHeight * static_cast<double>(rows_.size()) + 20 + kButtonHeight;
    const double width = std::min(kContentWidth, size.width - 40);
    content_->setFrame({(size.width - width) / 2, (size.height - height) / 2, width, height});
    paperListLabel_->setFrame({0, 0, width, 0});
    for (std::size_t i = 0; i < rows_.size(); ++i)
        rows_[i]->setFrame({10, 20 + kRowHeight * static_cast<double>(i), width - 20, kRowHeight});
    cancel_->setFrame({0, height - kButtonHeight, width / 2, kButtonHeight});
    done_->setFrame({width / 2, height - kButtonHeight, width / 2, kButtonHeight});
}
