#pragma once
#include <QObject>
#include <functional>

class QEvent;

// An event filter that hands each event to a function; true from it stops the event. It lives as a
// child of its owner, so it goes (and stops filtering) with it; an owner whose function calls into it
// deletes its hooks (by their name) first thing in its destructor, before its widgets' own destruction
// sends events.
class EventHook final : public QObject
{
public:
    using Filter = std::function<bool(QObject *watched, QEvent *e)>;
    EventHook(Filter filter, QObject *owner)
        : QObject(owner)
        , m_filter(std::move(filter))
    {
        setObjectName(QStringLiteral("EventHook"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override { return m_filter(watched, e); }

private:
    Filter m_filter;
};
