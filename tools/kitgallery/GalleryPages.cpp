/*
 * Lists the gallery's pages and builds those that show controls. all() pairs each name with a page
 * function, and the functions for whole media screens come from GalleryMediaPages. A page function
 * places its controls at fixed positions in s.root; only navigationPush puts a screen of its own
 * in the window instead. The helpers addLabel, caption and addButton attach what they make to the
 * parent, and the first and last return it for further setting up. Pages with something in motion
 * start it first and then call s.advance, so the painted picture depends on how far the clock has
 * run.
 */
#include "GalleryPages.h"

#include "GalleryMediaPages.h"
#include "GalleryTable.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Hint.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StarRatingView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TimePicker.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "platform/ui/evkit/EVTabBar.h"
#include "platform/ui/evkit/EVTabBarItem.h"
#include "platform/ui/evkit/EVTableExtendLoadView.h"

namespace {

using ui::Color;
using ui::Font;
using ui::Rect;

// The label is already in the parent when it is returned, so later changes apply to a view in
// place. Callers pass 0 lines where the whole text is to wrap.
std::shared_ptr<ui::Label> addLabel(ui::View& parent, Rect frame, const std::string& text, double size = 15,
                                    int lines = 1)
{
    auto label = ui::make<ui::Label>(frame, text);
    label->setFont(Font::system(size));
    label->setNumberOfLines(lines);
    parent.addSubview(label);
    return label;
}

// A small grey caption naming what stands below it.
void caption(ui::View& parent, double y, const std::string& text)
{
    addLabel(parent, {15, y, parent.bounds().width() - 30, 16}, text, 12)->setTextColor(Color::gray());
}

std::shared_ptr<ui::Button> addButton(ui::View& parent, Rect frame, const std::string& title,
                                      ui::Button::Type type = ui::Button::Type::System)
{
    auto button = ui::make<ui::Button>(frame, type);
    button->setTitle(title);
    parent.addSubview(button);
    return button;
}

// One long sentence in each script, shared by many pages. Both are too long for a single row at
// the sizes used, which is what makes wrapping, truncation and scrolling visible; shortening them
// would empty those samples of meaning.
const std::string kEnglish = "Good morning, Miss Li. May I come in and read the dialogue with my partner?";
const std::string kChinese = "录音失败，请检查麦克风是否被其他应用占用，然后重试。";

} // namespace

// The two-digit prefix keeps the pages in this order when names are sorted as text: "02-..." comes
// before "10-...", while "2-..." would not. A new page function shows up only once it has an entry
// here.
std::vector<GalleryPages::Page> GalleryPages::all()
{
    return {{"01-alert", alert},           {"02-alert-column", alertColumn},
            {"03-action-sheet", sheet},    {"04-tables", tables},
            {"05-text-inputs", textInputs}, {"06-buttons", buttons},
            {"07-hud-and-hints", hudAndHints}, {"08-indicators", indicators},
            {"09-rings", rings},           {"10-tab-bar", tabBar},
            {"11-pull-to-refresh", pullToRefresh}, {"12-pickers", pickers},
            {"13-segmented-control", segmentedControls}, {"14-navigation-push", navigationPush},
            {"15-labels", labels},
            {"16-photo-picker", GalleryMediaPages::photoPicker}, {"17-camera-picker", GalleryMediaPages::cameraPicker},
            {"18-photo-browser", GalleryMediaPages::photoBrowser}, {"19-movie-player", GalleryMediaPages::moviePlayer},
            {"20-location", GalleryMediaPages::location}};
}

void GalleryPages::alert(GalleryStage& s)
{
    addLabel(*s.root, {15, 80, s.width() - 30, 60}, kEnglish, 17, 0);
    // One button besides the cancel button, two in all; alertColumn has three besides it and so
    // shows the arrangement for four. The "\n" makes the message break at a chosen place.
    ui::AlertView::make("提示", "网络连接失败，请检查网络后重试。\n录音已保存", std::string("取消"), {"重试"})->show();
    // Gives the alert's entrance a second of stage time before the page is painted.
    s.advance(1);
}

void GalleryPages::alertColumn(GalleryStage& s)
{
    addLabel(*s.root, {15, 80, s.width() - 30, 60}, kChinese, 17, 0);
    auto alert = ui::AlertView::make("Practice mode", "Choose how the sentences of this lesson are practised.",
                                     std::string("Cancel"), {"Follow reading", "Recitation", "Role play"});
    alert->show();
    s.advance(1);
}

void GalleryPages::sheet(GalleryStage& s)
{
    addLabel(*s.root, {15, 80, s.width() - 30, 60}, kEnglish, 17, 0);
    ui::ActionSheet::make("分享到", std::string("取消"), std::string("删除录音"), {"微信好友", "朋友圈", "QQ"})->show();
    s.advance(1);
}

void GalleryPages::tables(GalleryStage& s)
{
    using A = ui::TableViewCellAccessory;
    // The two tables share the page without overlapping: the upper one starts at 20 and is 20
    // shorter than half, so it ends where the lower one begins. On a page 480 high they cover 20
    // to 240 and 240 to 480.
    const double half = s.height() / 2;
    auto plain = std::make_shared<GalleryTable>(
        ui::TableViewCellStyle::Subtitle,
        std::vector<GalleryTable::Section>{
            {"Unit 1", "", {{"Hello!", "你好！", A::DisclosureIndicator}, {kEnglish, kChinese, A::Checkmark}}},
            {"Unit 2", "", {{"What's your name?", "你叫什么名字？", A::DetailDisclosureButton}}}});
    auto grouped = std::make_shared<GalleryTable>(
        ui::TableViewCellStyle::Value1,
        std::vector<GalleryTable::Section>{
            {"账号", "", {{"用户名", "apple", A::None}, {"学校", "Parlora 实验学校", A::DisclosureIndicator}}},
            {"设置", "Parlora\n版本号: 1.0\n客服邮箱: help@example.com\n", {{"每日提醒", "20:00", A::DisclosureIndicator}}}});
    auto top = ui::make<ui::TableView>(Rect{0, 20, s.width(), half - 20}, ui::TableViewStyle::Plain);
    top->setDataSource(plain);
    auto bottom = ui::make<ui::TableView>(Rect{0, half, s.width(), half}, ui::TableViewStyle::Grouped);
    bottom->setDataSource(grouped);
    s.root->addSubview(top);
    s.root->addSubview(bottom);
    top->reloadData();
    bottom->reloadData();
    // Selecting comes after the reload, when the rows of the data source are known to the table.
    top->selectRow(ui::IndexPath{0, 0}, false, ui::TableViewScrollPosition::None);
    // The tables do not keep their data sources alive, and the two local pointers end with this
    // function, so without this line the tables would have nothing to ask when painted. The
    // assignment replaces the whole list, which suits this page because it has put nothing else
    // there.
    s.kept = {plain, grouped};
}

void GalleryPages::textInputs(GalleryStage& s)
{
    const double w = s.width() - 30;
    double y = 30;
    // Adds one captioned field at the running y and moves y on by 62: 18 down to the field, 34 for
    // its height and 10 of space. The first caption is at 30 with its field from 48 to 82, the
    // next caption at 92. After the seven fields y is 464, where the text view's caption goes.
    auto field = [&](const std::string& name, ui::TextBorderStyle style, const std::string& text) {
        caption(*s.root, y, name);
        auto f = ui::make<ui::TextField>(Rect{15, y + 18, w, 34});
        f->borderStyle = style;
        // All the fields get the placeholder, but only the first has an empty text and so has room
        // to show it.
        f->placeholder = "请输入用户名";
        f->setText(text);
        s.root->addSubview(f);
        y += 62;
        return f;
    };
    s.root->setBackgroundColor(Color::rgb(239, 239, 244));
    field("rounded, placeholder", ui::TextBorderStyle::RoundedRect, "");
    field("line", ui::TextBorderStyle::Line, "apple");
    field("bezel", ui::TextBorderStyle::Bezel, "Parlora");
    field("none", ui::TextBorderStyle::None, "no border");
    auto clear = field("rounded, clear button", ui::TextBorderStyle::RoundedRect, "student01");
    clear->clearButtonMode = ui::TextFieldViewMode::Always;
    // The mode is changed when the field is already on the page, so a new layout is asked for to
    // take the button into account.
    clear->setNeedsLayout();
    auto secret = field("secure", ui::TextBorderStyle::RoundedRect, "907518");
    secret->secureTextEntry = true;
    auto editing = field("editing a long text: scrolled to the caret", ui::TextBorderStyle::RoundedRect, kEnglish);
    // The field can take the focus here because field() has already added it to the page.
    editing->becomeFirstResponder();
    caption(*s.root, y, "text view");
    auto view = ui::make<ui::TextView>(Rect{15, y + 18, w, 80});
    view->setText(kChinese + "\n" + kEnglish);
    s.root->addSubview(view);
}

void GalleryPages::buttons(GalleryStage& s)
{
    using B = ui::Button;
    // Two columns with 15 points at the left, between them and at the right. For a page 320 wide w
    // is 137.5, and the second column starts at 30 + w = 167.5.
    const double w = (s.width() - 45) / 2;
    caption(*s.root, 30, "system: normal / disabled");
    addButton(*s.root, {15, 50, w, 40}, "开始跟读");
    addButton(*s.root, {30 + w, 50, w, 40}, "开始跟读")->setEnabled(false);
    caption(*s.root, 100, "custom on a colour: normal / highlighted / disabled");
    for (int i = 0; i < 3; ++i) {
        // Three buttons with 10 points between them: the step is (2w + 15) / 3 and the width (2w -
        // 15) / 3. With w = 137.5 they are about 86.7 wide and start about 96.7 apart. The loop
        // index also picks the state: 0 normal, 1 highlighted, 2 disabled.
        auto b = addButton(*s.root, {15 + i * (w * 2 + 15) / 3, 120, (w * 2 - 15) / 3, 40}, "登录", B::Type::Custom);
        b->setBackgroundColor(Color::rgb(52, 170, 90));
        b->layer().cornerRadius = 6;
        b->setHighlighted(i == 1);
        b->setEnabled(i != 2);
    }
    caption(*s.root, 170, "own disabled colour / selected");
    auto own = addButton(*s.root, {15, 190, w, 40}, "提交");
    // The colour is set for the disabled state alone, so it shows only together with
    // setEnabled(false) below.
    own->setTitleColor(Color::rgb(255, 59, 48), ui::Disabled);
    own->setEnabled(false);
    auto selected = addButton(*s.root, {30 + w, 190, w, 40}, "未选");
    // A title for the selected state takes the place of the first one while the button is
    // selected, so the page shows this text and not the one passed to addButton.
    selected->setTitle("已选", ui::Selected);
    selected->setSelected(true);
    caption(*s.root, 240, "picture and title / picture disabled / a 1x and a @2x picture of 24 points");
    auto both = addButton(*s.root, {15, 260, w, 40}, "播放");
    both->setImage(ui::Image::named("dot"));
    auto dimmed = addButton(*s.root, {30 + w, 260, w / 2, 40}, "");
    dimmed->setImage(ui::Image::named("dot"));
    dimmed->setEnabled(false);
    auto one = addButton(*s.root, {15, 310, 40, 40}, "");
    // Here the names spell out the files, so each density is shown by itself: 24 pixels at one a
    // point and 48 at two a point should come out equally large. The plain "dot" above leaves the
    // choice of file to the lookup.
    one->setImage(ui::Image::named("dot.png"));
    auto two = addButton(*s.root, {65, 310, 40, 40}, "");
    two->setImage(ui::Image::named("dot@2x.png"));
    caption(*s.root, 360, "a long title ends with …");
    addButton(*s.root, {15, 380, 150, 40}, "Download the whole lesson package now", B::Type::Custom)
        ->setBackgroundColor(Color::rgb(0, 122, 255));
    caption(*s.root, 430, "switches: on / off / disabled");
    for (int i = 0; i < 3; ++i) {
        // The literal is 15.0 because braces do not accept an int computed at run time where a
        // double is wanted.
        auto sw = ui::make<ui::Switch>(Rect{15.0 + i * 70, 450, 51, 31});
        sw->setOn(i == 0);
        sw->setEnabled(i != 2);
        s.root->addSubview(sw);
    }
}

void GalleryPages::hudAndHints(GalleryStage& s)
{
    addLabel(*s.root, {15, 40, s.width() - 30, 120}, kEnglish + "\n" + kChinese, 17, 0);
    auto hud = ui::ProgressHUD::show(s.root.get());
    hud->setLabelText("正在下载…");
    hud->setDetailsText("12%");
    ui::Hint::show("录音已保存，可以在我的成绩中查看。", 10, s.root.get());
    // The clock runs before the hint is shifted, so the shift is the last change this page makes
    // to it. On a page 480 high it moves down by 160.
    s.advance(0.3);
    // The hint sits in the middle like the HUD; move it down so both show.
    for (ui::Hint* hint : ui::Hint::visibleHints()) hint->setFrame(hint->frame().offsetBy(0, s.height() / 3));
}

void GalleryPages::indicators(GalleryStage& s)
{
    caption(*s.root, 30, "activity indicators 0.3 s into their turn");
    auto dark = ui::make<ui::View>(Rect{15, 50, 60, 60});
    dark->setBackgroundColor(Color::white(0.2));
    dark->layer().cornerRadius = 8;
    s.root->addSubview(dark);
    // 37 points in a square of 60 leave 23, so an offset of 12 centres the indicator to within
    // half a point. Its frame is relative to the dark square, not to the page.
    auto white = ui::make<ui::ActivityIndicatorView>(Rect{12, 12, 37, 37});
    dark->addSubview(white);
    white->startAnimating();
    auto grey = ui::make<ui::ActivityIndicatorView>(Rect{95, 62, 20, 20});
    grey->color = Color::gray();
    s.root->addSubview(grey);
    grey->startAnimating();
    // Both indicators are started before this, so they have turned equally long. The controls
    // added below never see the clock move on this page.
    s.advance(0.3);
    caption(*s.root, 130, "progress 40 %");
    auto progress = ui::make<ui::ProgressView>(Rect{15, 155, s.width() - 30, 3});
    progress->setProgress(0.4);
    s.root->addSubview(progress);
    caption(*s.root, 175, "slider, page control, stars");
    auto slider = ui::make<ui::Slider>(Rect{15, 195, s.width() - 30, 30});
    slider->setValue(0.6);
    s.root->addSubview(slider);
    auto pages = ui::make<ui::PageControl>(Rect{15, 235, s.width() - 30, 20});
    pages->setNumberOfPages(5);
    pages->setCurrentPage(2);
    pages->pageIndicatorTintColor = Color::white(0.8);
    pages->currentPageIndicatorTintColor = Color::gray();
    s.root->addSubview(pages);
    auto stars = ui::make<ui::StarRatingView>(Rect{15, 265, 150, 30});
    stars->setRating(3.5);
    s.root->addSubview(stars);
}

void GalleryPages::rings(GalleryStage& s)
{
    caption(*s.root, 30, "rings: static 30 % / with a disc and a centre picture / filling");
    // The ring's 0.3 and the title "30%" are separate values; changing one means changing the
    // other.
    auto still = ui::make<CircularProgress>(Rect{15, 60, 80, 80}, Color::rgb(52, 170, 90), 4, "play", 0.3);
    still->setTitle("30%");
    still->setTitleColor(Color::black());
    s.root->addSubview(still);
    auto disc = ui::make<CircularProgress>(Rect{115, 60, 80, 80}, Color::rgb(255, 149, 0), 4, "record", 0.65);
    disc->setCircleBackgroundColor(Color::rgb(255, 149, 0));
    // The triangle in this picture is white and would vanish on the white page without the
    // coloured disc behind it.
    disc->setImage(ui::Image::named("play@2x.png"));
    s.root->addSubview(disc);
    auto filling = ui::make<CircularProgress>(Rect{215, 60, 80, 80}, Color::blue(), 4, "fill");
    s.root->addSubview(filling);
    filling->setDuration(2);
    filling->start();
    // The filling ring was given 2 seconds, so at 1.2 it is painted 60 % of the way through its
    // run. A clock run of 2 or more would show it at the end.
    s.advance(1.2);
}

void GalleryPages::tabBar(GalleryStage& s)
{
    addLabel(*s.root, {15, 40, s.width() - 30, 140},
             "Tab bars of five items: the first two take turns in one place, the middle two are plain buttons, "
             "the last is a tab of its own. Above: the first selected (the second shows); below: the last selected",
             15, 0);
    // A stage wider than 400 points gets the tablet look: a bar 49 * 1.5 = 73.5 high and pictures
    // whose names end in "_iPad.png". At exactly 400 it is still 49 and ".png".
    const double tabletScale = s.width() > 400 ? 1.5 : 1.0, height = 49 * tabletScale;
    const std::string suffix = tabletScale > 1 ? "_iPad.png" : ".png";
    const auto makeBar = [&](double y, int selected) {
        auto bar = ui::make<EVTabBar>();
        bar->setFrame({0, y, s.width(), height});
        bar->setBackgroundColor(Color::white(0.97));
        // File names are put together from the tab's name, a digit and the suffix:
        // "PhoneWork2.png" is passed first as the normal picture, "PhoneWork1.png" second as the
        // selected one.
        EVTabBar::Items items;
        // The application's tab pictures: "...1" is the selected look, "...2" the normal one.
        for (const char* name : {"PhoneWork", "PcWork", "PcWork", "PcWork", "MyScore"})
            items.push_back(EVTabBarItem::itemWithNormalImage(ui::Image::named(name + std::string("2") + suffix),
                                                              ui::Image::named(name + std::string("1") + suffix)));
        bar->setTabBarItems(items);
        // The screens place the items: the pair shares the first place, the others follow.
        const double slot = s.width() / 4;
        // Five items go into four places: items 0 and 1 both get place 0, and items 2, 3 and 4 get
        // 1, 2 and 3. Item 0 is handled apart because i - 1 is unsigned and would wrap round to a
        // huge number. Each square item is centred in its slot: on a page 320 wide a slot is 80,
        // the margin 15.5, and the last item starts at 255.5.
        for (std::size_t i = 0; i < items.size(); ++i) {
            const double place = i == 0 ? 0 : static_cast<double>(i - 1);
            items[i]->setFrame({place * slot + (slot - height) / 2, 0, height, height});
        }
        // The index counts items, not places, so the last tab is 4 although it stands in the
        // fourth slot. It is set once the bar has its items.
        bar->setSelectedIndex(selected);
        s.root->addSubview(bar);
    };
    makeBar(s.height() * 0.45, 0);
    makeBar(s.height() * 0.7, 4);
}

void GalleryPages::pullToRefresh(GalleryStage& s)
{
    const double w = s.width();
    // The captions and the states below are matched by position, so both arrays must keep the same
    // order and length.
    const char* names[] = {"pulling", "normal", "loading"};
    const int states[] = {EVTableExtendLoadView::kStatePulling, EVTableExtendLoadView::kStateNormal,
                          EVTableExtendLoadView::kStateLoading};
    for (int i = 0; i < 3; ++i) {
        caption(*s.root, 30 + i * 100, names[i]);
        auto band = ui::make<ui::View>(Rect{0, 50.0 + i * 100, w, 65});
        band->setBackgroundColor(Color::rgb(226, 231, 237));
        // Cuts off whatever the header draws outside its 65 points, so that it cannot reach the
        // next caption, which starts 15 points below the band.
        band->setClipsToBounds(true);
        s.root->addSubview(band);
        auto header = ui::make<EVTableExtendLoadView>(Rect{0, 0, w, 65});
        band->addSubview(header);
        // The last update of a list loaded before: 5 March 2015, 14:07.
        header->setLastUpdateDate(fnd::DateFormatter::parse("2015-03-05 14:07", "yyyy-MM-dd HH:mm"));
        header->setState(states[i]);
    }
    // One run of the clock after the loop brings all three headers equally far into whatever their
    // states animate.
    s.advance(0.4);
}

void GalleryPages::pickers(GalleryStage& s)
{
    caption(*s.root, 30, "picker");
    auto picker = ui::make<ui::PickerView>(Rect{0, 50, s.width(), 162},
                                           std::vector<std::string>{"一年级", "二年级", "三年级", "四年级", "五年级"});
    // A row inside the list leaves others both above and below the selected one.
    picker->selectRow(2);
    s.root->addSubview(picker);
    caption(*s.root, 230, "time picker");
    auto time = ui::make<ui::TimePicker>(Rect{0, 250, s.width(), 162});
    time->setTime(20, 30);
    s.root->addSubview(time);
}

void GalleryPages::segmentedControls(GalleryStage& s)
{
    const double w = s.width() - 30;
    const std::vector<std::vector<std::string>> rows = {
        {"听写", "跟读"}, {"Follow", "Recite", "Role play"}, {"全部", "未完成", "已完成", "已提交"}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        caption(*s.root, 30 + i * 70.0, std::to_string(rows[i].size()) + " segments");
        auto control = ui::make<ui::SegmentedControl>(rows[i], Rect{15, 50 + i * 70.0, w, 29});
        // The rows select segments 0, 1 and 2 in turn. The remainder keeps the index inside the
        // row: a fourth row of two segments would select 3 % 2 = 1. A row must not be empty, since
        // the remainder would then divide by zero.
        control->setSelectedSegmentIndex(static_cast<int>(i) % static_cast<int>(rows[i].size()));
        s.root->addSubview(control);
    }
    caption(*s.root, 240, "disabled");
    // The disabled control stands where a fourth row would go (30 + 3 * 70 = 240 for its caption),
    // so adding to rows means moving this part down.
    auto off = ui::make<ui::SegmentedControl>(std::vector<std::string>{"A", "B", "C"}, Rect{15, 260, w, 29});
    off->setSelectedSegmentIndex(1);
    off->setEnabled(false);
    s.root->addSubview(off);
}

void GalleryPages::navigationPush(GalleryStage& s)
{
    auto first = std::make_shared<ui::ViewController>();
    first->setTitle("课本");
    auto navigation = std::make_shared<ui::NavigationController>(first);
    s.root->removeFromSuperview();
    s.window->setRootViewController(navigation);
    first->view().setBackgroundColor(Color::whiteColor());
    addLabel(first->view(), {15, 100, s.width() - 30, 200}, "First screen\n" + kEnglish, 20, 0);
    // Lets the first screen settle in the window, so the push starts from a screen already shown.
    s.advance(0.1);
    auto second = std::make_shared<ui::ViewController>();
    second->setTitle("Unit 1 Hello!");
    second->view().setBackgroundColor(Color::rgb(239, 239, 244));
    addLabel(second->view(), {15, 100, s.width() - 30, 200}, "Second screen\n" + kChinese, 20, 0);
    navigation->pushViewController(second, true);
    // The push is animated, and the clock stops 0.15 seconds after its start; the page shows how
    // far the transition has come by then. A longer run would show a later moment of it.
    s.advance(0.15);
}

void GalleryPages::labels(GalleryStage& s)
{
    const double w = s.width() - 30;
    double y = 24;
    // A label on a light yellow ground showing its bounds; a height of 0 takes the measured height.
    auto sample = [&](const std::string& name, const std::string& text, int lines, double height) {
        caption(*s.root, y, name);
        auto label = addLabel(*s.root, {15, y + 16, w, height}, text, 16, lines);
        label->setBackgroundColor(Color::rgb(255, 248, 220));
        if (height == 0) label->setFrame({15, y + 16, w, label->sizeThatFits({w, 0}).height});
        // Steps by the label's real height, not by the argument, so a measured label pushes the
        // following ones down correctly. The extra 24 is 16 for the caption and 8 of space: the
        // first label covers 40 to 62 and the next caption is at 70.
        y += label->frame().height() + 24;
        return label;
    };
    sample("one line, English", kEnglish, 1, 22);
    sample("one line, Chinese", kChinese, 1, 22);
    sample("two lines at most", kEnglish + " " + kEnglish, 2, 42);
    // The caption's escaped backslash prints the two characters \n, while the text holds a real
    // line break.
    sample("\"\\n\" breaks lines", "网络错误，请重试。\n录音已保存", 0, 42);
    // At 21 points a line, as in the samples of 42 for two, 84 is room for four: three lines of
    // text and the empty one opened by the last "\n".
    sample("settings footer with \"\\n\"", "Parlora\n版本号: 1.0\n客服邮箱: help@example.com\n", 0, 84);
    sample("all lines, measured", kChinese + kEnglish, 0, 0);
    auto head = sample("head truncation", kEnglish, 1, 22);
    // The mode is set when the label is already on the page; the frame from sample() stays as it
    // is.
    head->setLineBreakMode(ui::LineBreakMode::TruncatingHead);
    auto middle = sample("middle truncation, centred", kEnglish, 1, 22);
    middle->setLineBreakMode(ui::LineBreakMode::TruncatingMiddle);
    middle->setTextAlignment(ui::TextAlignment::Center);
}
