#include "vocabulary/StudyWordsController.h"

#include "core/PlainScreen.h"

StudyWordsController::StudyWordsController() { PlainScreen::setUp(*this, "单词练习"); }
