#include "vocabulary/StudyWordsController.h"

#include "listening/PlainScreen.h"

StudyWordsController::StudyWordsController() { PlainScreen::setUp(*this, "单词练习"); }
