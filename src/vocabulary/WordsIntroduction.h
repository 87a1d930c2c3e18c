#pragma once

#include "platform/ui/View.h"

// The notebook's explanation: a picture over a grey shadow; a tap on the shadow removes it.
class WordsIntroduction : public ui::View {
public:
    WordsIntroduction();
    void hide();
};
