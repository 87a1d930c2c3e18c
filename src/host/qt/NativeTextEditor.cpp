/*
 * Keeps two Qt editors in step with the kit's text input, whose text is the one that counts.
 * Typing arrives through the editors' signals, edited() boils it down to one replacement for the
 * input, and showKitText() writes the input's text back into both editors. Input-method events are
 * caught by the event filter before an editor handles them and go to the input as marked or
 * committed text. The input is looked up afresh at each step, so no pointer to it is kept between
 * events.
 */
#include "host/qt/NativeTextEditor.h"

#include "platform/ui/Responder.h"
#include "platform/ui/TextView.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qthost {

NativeTextEditor::NativeTextEditor(QWidget* host)
    : QObject(host), host_(host), line_(new QLineEdit(host)), plain_(new QPlainTextEdit(host))
{
    for (QWidget* editor : {static_cast<QWidget*>(line_), static_cast<QWidget*>(plain_)}) {
        editor->hide();
        editor->installEventFilter(this);
    }
    // A QPlainTextEdit is a scroll area whose viewport receives events of its own, so the filter
    // sits there as well.
    plain_->viewport()->installEventFilter(this);
    line_->setFrame(false);
    // textEdited is emitted for the user's changes but not for setText(), so this editor needs no
    // guard; textChanged also follows setPlainText(), hence the check of updating_ below.
    connect(line_, &QLineEdit::textEdited, this, [this](const QString& text) { edited(text); });
    connect(line_, &QLineEdit::returnPressed, this, [this] {
        if (ui::TextInput* input = target()) input->pressKey({ui::KeyPress::Key::Return, {}});
    });
    connect(plain_, &QPlainTextEdit::textChanged, this, [this] {
        if (!updating_) edited(plain_->toPlainText());
    });
}

ui::TextInput* NativeTextEditor::target() const
{
    auto* input = dynamic_cast<ui::TextInput*>(ui::Responder::firstResponder());
    return input && input->isEditing() ? input : nullptr;
}

QWidget* NativeTextEditor::activeEditor() const
{
    auto* input = target();
    if (!input) return nullptr;
    return dynamic_cast<ui::TextView*>(input) ? static_cast<QWidget*>(plain_) : static_cast<QWidget*>(line_);
}

void NativeTextEditor::sync(double scale)
{
    ui::TextInput* input = target();
    QWidget* active = activeEditor();
    // Hiding comes before the early return: without an input, active is null and both editors go.
    for (QWidget* editor : {static_cast<QWidget*>(line_), static_cast<QWidget*>(plain_)})
        if (editor != active) editor->hide();
    if (!input) return;
    const ui::Rect r = input->convertRectTo(input->bounds(), nullptr);
    active->setGeometry(QRectF(r.minX() * scale, r.minY() * scale, r.width() * scale, r.height() * scale).toRect());
    line_->setEchoMode(input->secureTextEntry ? QLineEdit::Password : QLineEdit::Normal);
    showKitText();
    active->show();
    active->setFocus();
}

std::pair<ui::TextRange, QString> NativeTextEditor::difference(const QString& before, const QString& after)
{
    const qsizetype limit = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < limit && before[prefix] == after[prefix]) ++prefix;
    // The suffix may not reach into the prefix, or repeated letters would count twice: from "aa"
    // to "aaa" the prefix is 2, which leaves no suffix, and the result is the range {2, 0} with
    // "a".
    qsizetype suffix = 0;
    while (suffix < limit - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
    const ui::TextRange range{std::size_t(prefix), std::size_t(before.size() - prefix - suffix)};
    return {range, after.mid(prefix, after.size() - prefix - suffix)};
}

void NativeTextEditor::edited(const QString& after)
{
    if (ui::TextInput* input = target()) {
        const auto [range, replacement] = difference(QString::fromStdString(input->text()), after);
        if (range.length > 0 || !replacement.isEmpty()) input->replaceText(range, replacement.toStdString());
    }
    showKitText();
}

void NativeTextEditor::showKitText()
{
    ui::TextInput* input = target();
    if (!input) return;
    const QString text = QString::fromStdString(input->text());
    const int caret = int(input->selectedRange().end());
    updating_ = true;
    // Set only when different, since setting the text, even to the same, drops the editor's undo
    // history.
    if (line_->text() != text) line_->setText(text);
    line_->setCursorPosition(caret);
    if (plain_->toPlainText() != text) plain_->setPlainText(text);
    QTextCursor cursor = plain_->textCursor();
    // QTextCursor rejects a position past the document's end, so the caret is capped at the text's
    // length.
    cursor.setPosition(std::min(caret, int(text.size())));
    plain_->setTextCursor(cursor);
    updating_ = false;
}

bool NativeTextEditor::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::InputMethod) return false;
    ui::TextInput* input = target();
    if (!input) return false;
    // Compositions and commits go to the kit as marked text and its commit; the editor then shows the kit's text.
    const auto* im = static_cast<QInputMethodEvent*>(event);
    if (!im->commitString().isEmpty()) input->commitMarkedText(im->commitString().toStdString());
    else if (input->markedTextRange() || !im->preeditString().isEmpty())
        input->setMarkedText(im->preeditString().toStdString());
    showKitText();
    // Answering true keeps the event from the editor, which would otherwise compose the text a
    // second time by itself.
    return true;
}

} // namespace qthost
