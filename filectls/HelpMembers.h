// filectls/HelpMembers.h
#pragma once
// The help members every control of this library ends its interface with: a standard and a
// What's-This help file, the mode between them, and the ids on the inner control that takes the
// focus and on the control itself (dynamic properties "HelpContextID" and "WhatsThisHelpID"). The
// inner control's "Tag" keeps the What's-This id as decimal text.
#include <QString>
#include <QVariant>
#include <QWidget>

#include "filectls/FileCtlsApp.h"

namespace ZxFileCtlsV3 {

class HelpMembers
{
public:
    void WhatsThisHelp(QWidget *inner, QWidget *outer, const QString &file, qint32 id)
    {
        m_WhatsThisHelpFile = file;
        if (m_bWhatsThisHelp)
            App::setHelpFile(file);
        inner->setProperty("Tag", QString::number(id));
        setIds(inner, outer, "WhatsThisHelpID", id);
    }
    void StdHelp(QWidget *inner, QWidget *outer, const QString &file, qint32 id)
    {
        m_StdHelpFile = file;
        if (!m_bWhatsThisHelp)
            App::setHelpFile(file);
        setIds(inner, outer, "HelpContextID", id);
    }
    void setMode(QWidget *inner, QWidget *outer, bool on)
    {
        m_bWhatsThisHelp = on;
        setIds(inner, outer, "WhatsThisHelpID", on ? inner->property("Tag").toString().toInt() : 0);
        App::setHelpFile(on ? m_WhatsThisHelpFile : m_StdHelpFile);
    }
    bool mode() const { return m_bWhatsThisHelp; }

private:
    static void setIds(QWidget *inner, QWidget *outer, const char *name, qint32 id)
    {
        inner->setProperty(name, id);
        outer->setProperty(name, id);
    }

    QString m_StdHelpFile, m_WhatsThisHelpFile;
    bool m_bWhatsThisHelp = false;
};

} // namespace ZxFileCtlsV3
