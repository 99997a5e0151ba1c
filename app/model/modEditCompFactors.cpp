/*
 * Puts one editor's event filter on one list and its viewport, and takes it off again. The state
 * is file-wide, so a single pair is remembered at a time.
 */
#include "app/model/modEditCompFactors.h"

#include <QAbstractScrollArea>

namespace modEditCompFactors {

namespace {

// QPointers turn null when their object is deleted, so unhooking after that skips the removal;
// hooked is separate and stays true until UnhookFactorList.
QPointer<QWidget> hookedList;
QPointer<QObject> hookedEditor;
bool hooked = false;

QWidget *viewportOf(QWidget *list)
{
    auto *area = qobject_cast<QAbstractScrollArea *>(list);
    return area ? area->viewport() : nullptr;
}

} // namespace

void HookFactorList(QWidget *list, QObject *editor)
{
    if (!list || !editor)
        return;
    hookedList = list;
    hookedEditor = editor;
    list->installEventFilter(editor);
    if (QWidget *vp = viewportOf(list))
        vp->installEventFilter(editor);
    hooked = true;
}

void UnhookFactorList()
{
    if (hookedList && hookedEditor) {
        hookedList->removeEventFilter(hookedEditor);
        if (QWidget *vp = viewportOf(hookedList))
            vp->removeEventFilter(hookedEditor);
    }
    hooked = false;
    hookedEditor = nullptr;
    hookedList = nullptr;
}

bool IsHooked()
{
    return hooked;
}

QObject *HookedEditor()
{
    return hookedEditor;
}

} // namespace modEditCompFactors
