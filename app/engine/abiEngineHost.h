#pragma once

class abiImage;

// What the image engine needs of the main window and its settings panel; the main window implements
// it, tests fake it.
class abiEngineHost
{
public:
    virtual ~abiEngineHost() = default;
    // The current image of the open batch; none without a batch.
    virtual abiImage *CurrImage() const = 0;
    // Places the view centred in the viewport when it is smaller, else at the top left.
    virtual void CenterImage() = 0;
    // The settings panel's PeekEnabled.
    virtual void setPeekEnabled(bool bEnabled) = 0;

protected:
    abiEngineHost() = default;
};
