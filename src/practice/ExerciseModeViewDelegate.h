#pragma once

// Hears the practice mode picker: the mode a row stands for, and the start of the picker's hiding.
class ExerciseModeViewDelegate {
public:
    virtual ~ExerciseModeViewDelegate() = default;
    virtual void didSelectedMode(int mode) = 0;
    virtual void viewWillDismiss() = 0;
};
