/*
 * Filters typing by an event filter that is also a child of the watched widget, and so is deleted
 * with it. A key press is reduced to one character code, and the clsFileTool function chosen by
 * the kind decides on it: 0 drops the key, another value lets the original key through unchanged.
 */
#include "tools/KeyFilters.h"

#include <QKeyEvent>
#include <QWidget>

#include "tools/clsFileTool.h"

KeyFilter::KeyFilter(QWidget *edit, Kind kind) : QObject(edit), m_kind(kind) {}

KeyFilter *KeyFilter::install(QWidget *edit, Kind kind)
{
    auto *f = new KeyFilter(edit, kind);
    edit->installEventFilter(f);
    return f;
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    qint16 code = 0;
    if (key->key() == Qt::Key_Backspace) {
        code = 8;
    } else {
        const QString text = key->text();
        // Enter and Tab carry control characters and arrows carry no text, so they pass here.
        if (text.size() != 1 || !text[0].isPrint())
            return false;
        code = qint16(text[0].unicode());
    }
    qint16 result = 0;
    switch (m_kind) {
    case FileName: result = clsFileTool::FileNameFilter(code, false); break;
    case FolderName: result = clsFileTool::FileNameFilter(code, true); break;
    case Numeric: result = clsFileTool::NumericFilter(code, true); break;
    case NumericNotNegative: result = clsFileTool::NumericFilter(code, false); break;
    }
    // True ends the event's delivery, so the widget does not see the key.
    return result == 0; // swallowed
}
