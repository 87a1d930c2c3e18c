#include "listening/ListenExerciseController.h"

#include "listening/PlainScreen.h"

ListenExerciseController::ListenExerciseController()
{
    PlainScreen::setUp(*this, "泛听");
}
