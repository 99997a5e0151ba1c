#pragma once
#include "platform_export.h"

#include <QString>
#include <functional>
#include <optional>

// Shows help topics by context number. The help file is looked for as given; when it is there the
// desktop's handler opens it. When it is not, the service says so itself, as a help viewer does: one
// message box (through MessageBoxService, so tests answer it) naming the file, and the call reports
// false. Every request is recorded so tests can check which file and number reached the service; an
// installed handler takes the request instead, and then nothing is looked for or shown.
class PLATFORM_EXPORT HelpService
{
public:
    enum Command : qint32 {
        DisplayTopic = 0x0000,
        DisplayToc = 0x0001,
        DisplayIndex = 0x0002,
        DisplaySearch = 0x0003,
        HelpContext = 0x000F,
        CloseAll = 0x0012,
        WhatsThis = 0x0100, // a What's-This topic of the file's text topics
    };

    struct Request
    {
        QString helpFile;   // may carry "::/topic" after the file
        qint32 command = HelpContext;
        qint32 contextId = 0;
    };

    using Handler = std::function<bool(const Request &)>;

    static bool show(const Request &request);
    static std::optional<Request> lastRequest();
    static void clearLastRequest();
    // Installs a handler in place of opening files (tests); returns the previous one.
    static Handler setHandler(Handler handler);
    // The file part of a help path ("a.chm::/t.txt" gives "a.chm").
    static QString filePart(const QString &helpFile);
    // The message for a help file that is not there, naming its full path.
    static QString missingFileText(const QString &path);
};
