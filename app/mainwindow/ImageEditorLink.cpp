/*
 * Keeps one program-wide engine factory and makes engines through it; create() gives null while
 * none is set.
 */
#include "app/mainwindow/ImageEditorLink.h"

namespace {
ImageEditorLink::Factory &factory()
{
    static ImageEditorLink::Factory f;
    return f;
}
} // namespace

void ImageEditorLink::setFactory(Factory f)
{
    factory() = std::move(f);
}

std::unique_ptr<ImageEditorLink> ImageEditorLink::create()
{
    return factory() ? factory()() : nullptr;
}
