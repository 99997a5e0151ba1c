/*
 * Declares the PrintTo overloads for Qt types; a test source must see them before its
 * expectations, or GoogleTest falls back to its own default output.
 */
#pragma once
#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <ostream>

// So that failing expectations show Qt values as text.
QT_BEGIN_NAMESPACE
void PrintTo(const QString &s, std::ostream *os);
void PrintTo(const QStringList &l, std::ostream *os);
void PrintTo(const QByteArray &b, std::ostream *os);
void PrintTo(const QPoint &p, std::ostream *os);
void PrintTo(const QSize &s, std::ostream *os);
void PrintTo(const QRect &r, std::ostream *os);
QT_END_NAMESPACE
