#pragma once

// Sets UIRecursionActive while it lives (the navigation commands return at once) and puts the previous value back when it is released, also when
// an exception leaves the scope. Always name the object: a temporary ends at once.
class clsUIRecursion
{
public:
    clsUIRecursion();
    ~clsUIRecursion();
    clsUIRecursion(const clsUIRecursion &) = delete;
    clsUIRecursion &operator=(const clsUIRecursion &) = delete;

private:
    bool m_previous;
};
