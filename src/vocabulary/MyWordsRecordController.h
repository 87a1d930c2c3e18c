#pragma once

#include "platform/ui/ViewController.h"

// The word notebook. Not built yet: a title and a back button.
class MyWordsRecordController : public ui::ViewController {
public:
    MyWordsRecordController();
};
