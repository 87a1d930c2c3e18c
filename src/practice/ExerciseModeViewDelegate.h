#pragma once

// Hears (every call optional) the practice mode picker: the mode a row stands for, and the start of the picker's hiding.
class ExerciseModeViewDelegate {
public:
    virtual ~ExerciseModeViewDelegate() = default;
    virtual void didSelectedMode(int) {}
    virtual void viewWillDismiss() {}
};
