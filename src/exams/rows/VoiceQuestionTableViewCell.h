/*
 * Declares a row with a single label, whose height can be asked for without a row because the
 * measuring method is static.
 */
#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A row of layouts only: a spoken question's text spaced with 7.
class VoiceQuestionTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "VoiceQuestionTableViewCell";
    VoiceQuestionTableViewCell();
    void setContentWithQuestion(const std::string& text);
    static double heightOfQuestionName(const std::string& text, ui::Size size);
    // The reference stays good only while the label lives, which the row ensures by owning it.
    ui::Label& questionLabel() { return *questionLabel_; }

private:
    std::shared_ptr<ui::Label> questionLabel_;
};
