#pragma once
#include <QPointer>
#include <QWidget>

// The factor editor watches its factor list before the list scrolls: while the editor is open its
// event filter sits on the list (the editor is modal, so one list at most). The filter itself belongs
// to the editor.
namespace modEditCompFactors {

// Keeps both and installs editor as the event filter of list (a scroll bar of the list reports
// through the list's viewport, so the filter goes on both). Null arguments are ignored.
void HookFactorList(QWidget *list, QObject *editor);
// Removes the filter from the kept list, clears the hooked flag and forgets the editor.
void UnhookFactorList();
bool IsHooked();
// The kept editor; null when unhooked or when it is gone.
QObject *HookedEditor();

} // namespace modEditCompFactors
