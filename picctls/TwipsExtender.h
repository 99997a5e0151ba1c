// picctls/TwipsExtender.h
#pragma once
#include "zxpicctlsv3_export.h"

#include <QRect>

class QWidget;

// The position and size a control has in its container, in twips, kept exactly as set (the widget
// itself can only sit on whole pixels). If anything else moves the widget, its pixels win.
class ZXPICCTLSV3_EXPORT TwipsExtender
{
public:
    explicit TwipsExtender(QWidget *w) : m_w(w) {}

    float left() const { sync(); return m_left; }
    float top() const { sync(); return m_top; }
    float width() const { sync(); return m_width; }
    float height() const { sync(); return m_height; }

    void move(float left, float top, float width, float height);
    void move(float left, float top) { sync(); move(left, top, m_width, m_height); }

private:
    void sync() const;
    QWidget *m_w;
    mutable float m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    mutable QRect m_applied;
    mutable bool m_set = false;
};
