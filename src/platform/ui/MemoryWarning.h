#pragma once

namespace ui {

class ViewController;

// The process running short of memory. Screens that let go of something then implement `Receiver`;
// `simulate()` (tests) tells every shown screen that does: the windows' root screens, the screens shown
// inside them and the screens they present.
class MemoryWarning {
public:
    class Receiver {
    public:
        virtual ~Receiver() = default;
        virtual void didReceiveMemoryWarning() = 0;
    };

    static void simulate();

private:
    static void warnShown(ViewController* screen);
};

} // namespace ui
