#include "vocabulary/MyWordsRecordController.h"

#include "core/PlainScreen.h"

MyWordsRecordController::MyWordsRecordController() { PlainScreen::setUp(*this, "单词本"); }
