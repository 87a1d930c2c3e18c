#pragma once

#include <memory>

// The one screen of type T that the process keeps (a notice list that gathers its rows while closed): made at
// its first use; release() lets it go, with whatever state it had, and the next use makes it anew.
template <class T>
class KeptScreen {
public:
    static std::shared_ptr<T> get()
    {
        std::shared_ptr<T>& kept = slot();
        if (!kept) kept = std::make_shared<T>();
        return kept;
    }
    static void release() { slot().reset(); }

private:
    static std::shared_ptr<T>& slot()
    {
        static std::shared_ptr<T> kept;
        return kept;
    }
};
