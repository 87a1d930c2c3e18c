#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"
#include "shell/AccountSupport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
class TextField;
} // namespace ui

// The common frame of the password and parent-phone screens: a column of named text fields, labels and tagged
// buttons built from a description, buttons enabled by the subclass's rule after every text change, length
// limits per field, the return key and a touch on the background ending editing, the cover under the HUD
// while a request runs, and the request manager heard only while shown.
class AccountFormScreen : public ui::ViewController,
                          public RequestManagerDelegate,
                          public ui::TextFieldDelegate,
                          public ui::AlertViewDelegate,
                          public ui::GestureRecognizerDelegate {
public:
    struct Field {
        std::string name;
        std::string placeholder;
        bool secure = false;
        std::size_t maxLength = 0; // 0: not limited
    };
    struct Control {
        enum Kind { FieldKind, ButtonKind, LabelKind } kind;
        std::string name;
        std::string text{}; // a button's title or a label's text
        int tag = 0;
    };

    ~AccountFormScreen() override;

    ui::TextField& field(const std::string& name);
    ui::Button& button(const std::string& name);
    ui::Label& label(const std::string& name);
    ui::View* coverView() const { return coverView_.get(); }

    // The sender's tag decides; editing ends first.
    void buttonAction(int tag);

    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& text) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    // Touches on the fields and buttons reach them; a touch elsewhere ends editing.
    bool gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;

protected:
    AccountFormScreen(std::string layoutName, std::string title, std::vector<Field> fields, std::vector<Control> controls);

    virtual void act(int tag) = 0;
    // Enables the buttons from the fields' texts.
    virtual void btnEnabled() = 0;

    void loading();
    void loaded();
    std::string textOf(const std::string& name);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::vector<Field> fields_;
    std::vector<Control> controls_;
    std::map<std::string, std::shared_ptr<ui::View>> views_;
    std::shared_ptr<ui::View> coverView_;
    AccountSupport::BarKeeper bar_;
    std::vector<fnd::ObserverToken> observers_;
};
