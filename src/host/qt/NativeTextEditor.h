#pragma once

#include "platform/ui/TextRange.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <utility>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace ui {
class TextInput;
}

namespace qthost {

// The platform's own editor placed over the kit's first responder, so that the desktop's input methods
// (Chinese included) work. It never changes the kit's text by itself: every edit becomes one replacement
// offered to the kit's veto path, composing text becomes the kit's marked text, and after each change
// the editor shows the kit's text again, so a refused edit leaves no trace.
class NativeTextEditor : public QObject {
public:
    explicit NativeTextEditor(QWidget* host);

    // Follows the first responder: shows, places and fills the editor over a text input, hides it otherwise.
    void sync(double scale);
    QLineEdit* lineEdit() const { return line_; }
    QPlainTextEdit* textEdit() const { return plain_; }
    QWidget* activeEditor() const;

    // The single replacement that turns `before` into `after`, in UTF-16 units.
    static std::pair<ui::TextRange, QString> difference(const QString& before, const QString& after);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ui::TextInput* target() const;
    void edited(const QString& after);
    void showKitText();

    QWidget* host_;
    QLineEdit* line_;
    QPlainTextEdit* plain_;
    bool updating_ = false;
};

} // namespace qthost
