#pragma once

// Sets NoPeekingActive while it lives (the image engine's compression and colour previews return at once) and puts the previous value back when it is released, also when
// an exception leaves the scope. Always name the object: a temporary ends at once.
class clsNoPeeking
{
public:
    clsNoPeeking();
    ~clsNoPeeking();
    clsNoPeeking(const clsNoPeeking &) = delete;
    clsNoPeeking &operator=(const clsNoPeeking &) = delete;

private:
    bool m_previous;
};
