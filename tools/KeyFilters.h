#pragma once
#include "zxtoolsv3_export.h"

#include <QObject>

class QWidget;

// Puts clsFileTool's FileNameFilter or NumericFilter into the key presses of a text box. Only
// printable keys and Backspace are filtered; editing keys (arrows, Delete, Home, Enter, Tab) and
// shortcuts (Ctrl, Alt or Meta held) always pass. The filter belongs to the widget it watches.
class ZXTOOLSV3_EXPORT KeyFilter : public QObject
{
    Q_OBJECT
public:
    enum Kind { FileName, FolderName, Numeric, NumericNotNegative };

    static KeyFilter *install(QWidget *edit, Kind kind);
    Kind kind() const { return m_kind; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyFilter(QWidget *edit, Kind kind);
    Kind m_kind;
};
