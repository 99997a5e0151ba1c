/*
 * Turns the thumbnail flag into one of two signals, handing the image on by reference.
 */
#include "app/engine/clsPictureInfo.h"

void clsPictureInfo::BroadCastInfo(abiImage &CurrImage, bool bThumbNail)
{
    if (bThumbNail)
        Q_EMIT ThumbNailInfo(CurrImage);
    else
        Q_EMIT PictureInfo(CurrImage);
}
