#pragma once
#include <QObject>

class abiImage;

// The news that the recorded sizes of the current picture, or of its thumbnail, have changed. The
// receivers read the sizes from the image they are given; the broadcaster holds no data.
class clsPictureInfo : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // ThumbNailInfo when bThumbNail, else PictureInfo; the handlers run before it returns.
    void BroadCastInfo(abiImage &CurrImage, bool bThumbNail);

Q_SIGNALS:
    void PictureInfo(abiImage &CurrImage);
    void ThumbNailInfo(abiImage &CurrImage);
};
