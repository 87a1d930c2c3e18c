/*
 * Turns a list of control descriptions into a form screen and routes its events to the subclass.
 * loadView builds the views and files them by name in views_; viewDidLoad then connects them, so
 * that taps reach act through buttonAction and text changes reach btnEnabled. The accessors look
 * views up in the same map. Appearing and disappearing work as a pair: the first registers for
 * request replies and sets the navigation bar, the second undoes both.
 */
#include "shell/AccountFormScreen.h"

#include "core/BackButton.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KitNotifications.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Utf16.h"
#include "shell/AccountSupport.h"

#include <stdexcept>

namespace {
const ui::Color kBackground = ui::Color::rgb(240, 239, 245);
}

AccountFormScreen::AccountFormScreen(std::string layoutName, std::string title, std::vector<Field> fields,
                                     std::vector<Control> controls)
    : ui::ViewController(std::move(layoutName)), fields_(std::move(fields)), controls_(std::move(controls))
{
    setTitle(std::move(title));
}

AccountFormScreen::~AccountFormScreen()
{
    // The observer was registered for the screen's whole life, not just while it is shown, so it
    // is removed here.
    for (const auto& token : observers_) fnd::NotificationCenter::defaultCenter().removeObserver(token);
}

// Throws std::out_of_range both for an unknown name and for a view of another type, so asking for
// a button by a field's name fails at once instead of returning a wrong reference.
template <class T>
static T& found(const std::map<std::string, std::shared_ptr<ui::View>>& views, const std::string& name)
{
    const auto it = views.find(name);
    auto* view = it == views.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    if (!view) throw std::out_of_range("no control named " + name);
    return *view;
}

// The comma runs view() first, which loads the view if needed. Without it, views_ would still be
// empty when a subclass asks for a control before the screen is shown.
ui::TextField& AccountFormScreen::field(const std::string& name) { return view(), found<ui::TextField>(views_, name); }
ui::Button& AccountFormScreen::button(const std::string& name) { return view(), found<ui::Button>(views_, name); }
ui::Label& AccountFormScreen::label(const std::string& name) { return view(), found<ui::Label>(views_, name); }
std::string AccountFormScreen::textOf(const std::string& name) { return field(name).text(); }

void AccountFormScreen::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    // Tablets use the phone layout doubled. The third control starts at 80 + 2 * 50 = 180 on a
    // phone and at 160 + 2 * 100 = 360 on a tablet.
    const double s = ScreenHelpers::isTablet() ? 2 : 1;
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(kBackground);
    double y = 80 * s;
    for (const Control& control : controls_) {
        const ui::Rect frame{20 * s, y, screen.width - 40 * s, 40 * s};
        std::shared_ptr<ui::View> view;
        if (control.kind == Control::FieldKind) {
            auto field = std::make_shared<ui::TextField>(frame);
            // The Field entry is matched by name. A field control without one still appears, but
            // has no placeholder, is not secure and has no length limit.
            for (const Field& declared : fields_)
                if (declared.name == control.name) {
                    field->placeholder = declared.placeholder;
                    field->secureTextEntry = declared.secure;
                }
            field->setBackgroundColor(ui::Color::whiteColor());
            field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
            field->font = ui::Font::system(ui::KitTypeSizes::pick(17, 24));
            // Typed text and placeholder keep off the white field's edge, as a bordered field's do.
            field->setLeftView(std::make_shared<ui::View>(ui::Rect{0, 0, 8 * s, frame.size.height}));
            field->leftViewMode = ui::TextFieldViewMode::Always;
            view = field;
        } else if (control.kind == Control::ButtonKind) {
            auto button = std::make_shared<ui::Button>(frame);
            button->setTitle(control.text);
            button->setTitleColor(ui::Color::whiteColor());
            button->setTitleColor(ui::Color::white(0.85), ui::Disabled);
            button->setBackgroundColor(ui::Color::rgb(11, 85, 189));
            if (ScreenHelpers::isTablet()) button->titleLabel().setFont(ui::Font::system(26));
            view = button;
        } else {
            auto label = std::make_shared<ui::Label>(frame, control.text);
            label->setFont(ui::Font::system(ui::KitTypeSizes::pick(15, 24)));
            view = label;
        }
        // The name is more than a label: textFieldShouldChangeCharacters uses it to find the
        // field's limit.
        view->setName(control.name);
        view->setTag(control.tag);
        // Names must be unique. A repeated one replaces the earlier entry, whose view stays on
        // screen but gets no delegate or tap handler in viewDidLoad.
        views_[control.name] = view;
        root->addSubview(view);
        y += 50 * s;
    }
    setView(root);
}

void AccountFormScreen::viewDidLoad()
{
    // shared_from_this requires the screen to be owned by a shared_ptr. The handlers below capture
    // a weak pointer, because the screen holds the buttons and a strong one in their handlers
    // would keep both alive for ever.
    auto self = std::static_pointer_cast<AccountFormScreen>(shared_from_this());
    std::weak_ptr<AccountFormScreen> weak = self;
    BackButton::install(*this, [weak](ui::BarButtonItem&) {
        // The back button acts as tag 1, so each subclass's act has to treat 1 as the way back,
        // and a form button with tag 1 does the same.
        if (auto screen = weak.lock()) screen->buttonAction(1);
    });
    for (const auto& [name, view] : views_) {
        if (auto* field = dynamic_cast<ui::TextField*>(view.get())) field->setDelegate(self);
        if (auto* button = dynamic_cast<ui::Button*>(view.get()))
            button->addTarget([weak](ui::Control& sender) {
                if (auto screen = weak.lock()) screen->buttonAction(sender.tag());
            }, ui::TouchUpInside);
    }
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) ui::Keyboard::endEditing(screen->view(), false);
    });
    // The tap only ends editing and must not take the touch away from the view beneath it.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(self);
    view().addGestureRecognizer(tap);
    // No sender is given, so a change in any text field counts, even one outside this form.
    // btnEnabled should therefore work from the current texts and not assume which field changed.
    observers_.push_back(fnd::NotificationCenter::defaultCenter().addObserver(
        ui::notifications::kTextFieldTextDidChange, nullptr, [weak](const fnd::Notification&) {
            if (auto screen = weak.lock()) screen->btnEnabled();
        }));
    // Sets the buttons' state for the initial texts, before any change has been reported.
    btnEnabled();
}

void AccountFormScreen::viewWillAppear(bool)
{
    bar_.appear(*this);
    RequestManager::sharedRequestManager()->addDelegate(std::static_pointer_cast<AccountFormScreen>(shared_from_this()));
}

void AccountFormScreen::viewWillDisappear(bool)
{
    bar_.disappear(*this);
    // Without this, a screen covered by another would go on receiving request replies while out of
    // view.
    RequestManager::sharedRequestManager()->removeDelegate(std::static_pointer_cast<AccountFormScreen>(shared_from_this()));
}

void AccountFormScreen::buttonAction(int tag)
{
    // Back button and form buttons both pass through here, so editing has ended before the
    // subclass opens a screen or starts a request.
    ui::Keyboard::endEditing(view(), false);
    act(tag);
}

bool AccountFormScreen::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& text)
{
    for (const Field& declared : fields_)
        if (declared.name == field.name() && declared.maxLength > 0)
            return ui::utf16::length(ui::utf16::replace(field.text(), range, text)) <= declared.maxLength;
    return true;
}

bool AccountFormScreen::gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    // A touch without a view also gives true, as the cast of a null pointer is null.
    return !dynamic_cast<ui::Control*>(touch.view);
}

bool AccountFormScreen::textFieldShouldReturn(ui::TextField&)
{
    ui::Keyboard::endEditing(view(), false);
    return true;
}

// The cover is created by the first loading and kept in coverView_ for later requests; loaded
// before any loading does nothing.
void AccountFormScreen::loading() { AccountSupport::loading(*this, coverView_); }

void AccountFormScreen::loaded() { AccountSupport::loaded(coverView_); }
