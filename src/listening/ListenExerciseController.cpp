#include "listening/ListenExerciseController.h"

#include "core/PlainScreen.h"

ListenExerciseController::ListenExerciseController()
{
    PlainScreen::setUp(*this, "泛听");
}
