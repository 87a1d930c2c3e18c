#include "vocabulary/MyWordsRecordController.h"

#include "listening/PlainScreen.h"

MyWordsRecordController::MyWordsRecordController() { PlainScreen::setUp(*this, "单词本"); }
